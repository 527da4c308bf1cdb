import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { truncatedJpeg } from '../fixtures.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

const run = (fn, arg) => harness.page.evaluate(fn, arg);

describe('processBatch with the real worker script', () => {
  // [reported processors, files, workers expected]
  const poolCases = [
    [8, 10, 4],
    [0, 10, 2],
    [1, 5, 1],
    [4, 3, 3],
  ];
  for (const [processors, fileCount, expected] of poolCases) {
    it(`${processors} reported processors and ${fileCount} files start ${expected} workers and end them all`, async () => {
      const out = await run(
        async ({ processors, fileCount }) => {
          const { processBatch } = await import('/web/pipeline/process-batch.ts');
          const tools = await import('/tests/browser/page-tools.ts');
          const files = [];
          for (let i = 0; i < fileCount; i++) files.push(await tools.makePng(`f${i}.png`, 4 + i, 3, () => [i * 20, 0, 0, 255]));
          const restoreProcessors = tools.reportProcessors(processors);
          const workers = tools.countWorkers();
          const progress = [];
          try {
            const report = await processBatch(files, { output: { format: 'image/png' } }, (...call) => progress.push(call));
            return {
              spawned: workers.spawned,
              terminated: workers.terminated,
              progress,
              names: report.results.map((r) => r.name),
              widths: report.results.map((r) => r.width),
              errors: report.errors,
            };
          } finally {
            workers.restore();
            restoreProcessors();
          }
        },
        { processors, fileCount },
      );
      assert.equal(out.spawned, expected);
      assert.equal(out.terminated, expected);
      assert.deepEqual(out.errors, []);
      const names = Array.from({ length: fileCount }, (_, i) => `f${i}.png`);
      assert.deepEqual(out.names, names);
      assert.deepEqual(out.widths, names.map((_, i) => 4 + i));
      // Once per file, counting up, whatever order the files finished in.
      assert.deepEqual(out.progress.map(([done, total]) => [done, total]), names.map((_, i) => [i + 1, fileCount]));
      assert.deepEqual(out.progress.map(([, , name]) => name).sort(), [...names].sort());
    });
  }

  it('a run list still arriving runs its first file while a later one is on its way, and drops one that never comes', async () => {
    const out = await run(async () => {
      const { processBatchSource } = await import('/web/pipeline/process-batch.ts');
      const { arrivingSource } = await import('/web/pipeline/batch-source.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const options = { output: { format: 'image/png' } };
      const first = await tools.makePng('first.png', 5, 4, () => [200, 0, 0, 255]);
      const last = await tools.makePng('last.png', 6, 4, () => [0, 0, 200, 255]);
      let firstDone;
      const firstFinished = new Promise((resolve) => (firstDone = resolve));
      // The later files come only once the first has finished: a runner that waited for every file first would never end.
      const arrivals = [Promise.resolve({ file: first, options }), firstFinished.then(() => undefined), firstFinished.then(() => ({ file: last, options }))];
      const progress = [];
      const report = await processBatchSource(arrivingSource(arrivals), (done, total, name) => {
        progress.push([done, total, name]);
        if (name === 'first.png') firstDone();
      });
      return { progress, names: report.results.map((r) => r.name), errors: report.errors };
    });
    assert.deepEqual(out.names, ['first.png', 'last.png']);
    assert.deepEqual(out.errors, []);
    assert.deepEqual(out.progress, [
      [1, 3, 'first.png'],
      [2, 2, 'last.png'],
    ]);
  });

  it('an empty list starts no worker and reports no progress', async () => {
    const out = await run(async () => {
      const { processBatch } = await import('/web/pipeline/process-batch.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const workers = tools.countWorkers();
      let calls = 0;
      try {
        const report = await processBatch([], { output: { format: 'image/png' } }, () => calls++);
        return { report, calls, spawned: workers.spawned };
      } finally {
        workers.restore();
      }
    });
    assert.deepEqual(out, { report: { results: [], positions: [], errors: [] }, calls: 0, spawned: 0 });
  });

  it('bad files among good ones each become their own error; the rest succeed in input order, numbered by position', async () => {
    const out = await run(async (truncated) => {
      const { processBatch } = await import('/web/pipeline/process-batch.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const good = (name) => tools.makePng(name, 6, 4, () => [0, 128, 0, 255]);
      const files = [
        await good('a.png'),
        tools.fileFromBase64(truncated, 'cut.jpg', 'image/jpeg'),
        await good('b.png'),
        new File([], 'empty.png', { type: 'image/png' }),
        new File(['plain text, no pixels'], 'notes.webp', { type: 'image/webp' }),
        await good('c.png'),
      ];
      const progress = [];
      const report = await processBatch(
        files,
        { output: { format: 'image/webp' }, rename: { mode: 'sequence', prefix: 'n-' } },
        (...call) => progress.push(call),
      );
      return {
        results: report.results.map((r) => [r.sourceName, r.name]),
        errors: report.errors,
        last: progress.at(-1).slice(0, 2),
        calls: progress.length,
      };
    }, truncatedJpeg());
    assert.deepEqual(out.results, [
      ['a.png', 'n-001.webp'],
      ['b.png', 'n-003.webp'],
      ['c.png', 'n-006.webp'],
    ]);
    assert.deepEqual(
      out.errors.map((e) => e.name),
      ['cut.jpg', 'empty.png', 'notes.webp'],
    );
    for (const error of out.errors) assert.match(error.message, /^无法解码图片:.+/);
    assert.equal(out.calls, 6);
    assert.deepEqual(out.last, [6, 6]);
  });

  it('a shorter options list gives the files past its end, and a missing entry, its last record', async () => {
    const out = await run(async () => {
      const { processBatch } = await import('/web/pipeline/process-batch.ts');
      const { makePng } = await import('/tests/browser/page-tools.ts');
      const files = [];
      for (let i = 0; i < 4; i++) files.push(await makePng(`p${i}.png`, 8, 8, () => [1, 2, 3, 255]));
      const report = await processBatch(files, [{ output: { format: 'image/jpeg' } }, null, { output: { format: 'image/png' } }]);
      return report.results.map((r) => r.name);
    });
    assert.deepEqual(out, ['p0.jpg', 'p1.png', 'p2.png', 'p3.png']);
  });
});

/**
 * Runs processWithWorkers over the scripted stand-in worker; `drive` releases held requests and
 * its answer comes back as `driven`. A name in `sizes` gets a PNG header declaring that size.
 */
function scriptedBatch(page, { names, limit, hold, drive, sizes = {} }) {
  return page.evaluate(
    async ({ names, limit, hold, drive, sizes }) => {
      const { processWithWorkers } = await import('/web/pipeline/process-with-workers.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const channel = new BroadcastChannel('scripted-worker');
      const held = [];
      channel.onmessage = (event) => held.push(event.data.held);
      const progress = [];
      const until = async (test) => {
        while (!test()) await new Promise((resolve) => setTimeout(resolve, 5));
      };
      const release = (id) => channel.postMessage({ release: id });
      const workers = tools.countWorkers();
      try {
        const pngHeader = ([width, height]) => {
          const head = new Uint8Array(33);
          head.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
          new DataView(head.buffer).setUint32(16, width);
          new DataView(head.buffer).setUint32(20, height);
          return head;
        };
        const files = names.map((name) => new File([name in sizes ? pngHeader(sizes[name]) : name], name));
        const spawn = () => new Worker('/tests/browser/pipeline/scripted-worker.js', { type: 'module' });
        const running = processWithWorkers(files, { output: { format: 'image/png' }, hold }, (...call) => progress.push(call), limit, spawn);
        const driven = await new Function('tools', `return (${drive})(tools)`)({ held, progress, until, release });
        const report = await running;
        return {
          driven,
          results: report.results.map((r) => [r.name, r.index]),
          errors: report.errors,
          progress,
          spawned: workers.spawned,
          terminated: workers.terminated,
        };
      } finally {
        workers.restore();
        channel.close();
      }
    },
    { names, limit, hold, drive: drive.toString(), sizes },
  );
}

describe('processWithWorkers bookkeeping', () => {
  it('failures that finish out of order are reported in input order; progress follows the finishing order', async () => {
    const out = await scriptedBatch(harness.page, {
      names: ['a', 'fail-b', 'c', 'fail-d', 'e'],
      limit: 4,
      hold: true,
      drive: async ({ held, progress, until, release }) => {
        await until(() => held.length === 4);
        for (const [id, finished] of [
          [3, 1],
          [1, 2],
          [0, 3],
          [2, 4],
        ]) {
          release(id);
          await until(() => progress.length === finished);
        }
        await until(() => held.includes(4));
        release(4);
      },
    });
    assert.deepEqual(out.results, [
      ['a', 0],
      ['c', 2],
      ['e', 4],
    ]);
    assert.deepEqual(out.errors, [
      { name: 'fail-b', message: 'failed fail-b' },
      { name: 'fail-d', message: 'failed fail-d' },
    ]);
    assert.deepEqual(
      out.progress.map(([done, total, name]) => [done, total, name]),
      [
        [1, 5, 'fail-d'],
        [2, 5, 'fail-b'],
        [3, 5, 'a'],
        [4, 5, 'c'],
        [5, 5, 'e'],
      ],
    );
    assert.deepEqual([out.spawned, out.terminated], [4, 4]);
  });

  it('four ordinary photos run side by side; an image beyond the pixel budget runs alone', async () => {
    const photo = [4000, 3000];
    const out = await scriptedBatch(harness.page, {
      names: ['p1', 'p2', 'p3', 'p4', 'huge', 'p5', 'p6'],
      sizes: { p1: photo, p2: photo, p3: photo, p4: photo, huge: [16000, 16000], p5: photo, p6: photo },
      limit: 4,
      hold: true,
      drive: async ({ held, until, release }) => {
        const settle = () => new Promise((resolve) => setTimeout(resolve, 100));
        const seen = [];
        await until(() => held.length === 4);
        await settle();
        seen.push(held.length);
        for (const id of [0, 1, 2]) release(id);
        await settle();
        seen.push(held.length);
        release(3);
        await until(() => held.length === 5);
        await settle();
        seen.push(held.length);
        release(4);
        await until(() => held.length === 7);
        release(5);
        release(6);
        return seen;
      },
    });
    // Four at once; the huge one waits while any photo is in flight, and none starts beside it.
    assert.deepEqual(out.driven, [4, 4, 5]);
    assert.equal(out.results.length, 7);
  });

  it('a worker that raises an error event fails only its file and is replaced for the files still to come', async () => {
    const out = await scriptedBatch(harness.page, {
      names: ['a', 'b', 'crash-c', 'd', 'e', 'f'],
      limit: 2,
      hold: false,
      drive: async () => {},
    });
    assert.deepEqual(
      out.results.map(([name]) => name),
      ['a', 'b', 'd', 'e', 'f'],
    );
    assert.equal(out.errors.length, 1);
    assert.equal(out.errors[0].name, 'crash-c');
    assert.match(out.errors[0].message, /^Worker 处理失败:.*crashed on crash-c/);
    assert.equal(out.progress.length, 6);
    // Two at the start and one in place of the broken worker; every one of them ended.
    assert.deepEqual([out.spawned, out.terminated], [3, 3]);
    assert.deepEqual(harness.pageErrors, []);
  });

  it('a worker whose script cannot load fails each file with "未知错误" and the batch still ends', async () => {
    const out = await run(async () => {
      const { processWithWorkers } = await import('/web/pipeline/process-with-workers.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const workers = tools.countWorkers();
      try {
        const files = ['x.png', 'y.png', 'z.png'].map((name) => new File([name], name));
        const spawn = () => new Worker('/tests/browser/pipeline/no-such-worker.js', { type: 'module' });
        const progress = [];
        const report = await processWithWorkers(files, { output: { format: 'image/png' } }, (...c) => progress.push(c), 1, spawn);
        return { report, calls: progress.length, spawned: workers.spawned, terminated: workers.terminated };
      } finally {
        workers.restore();
      }
    });
    assert.deepEqual(out.report.results, []);
    assert.deepEqual(
      out.report.errors,
      ['x.png', 'y.png', 'z.png'].map((name) => ({ name, message: 'Worker 处理失败:未知错误' })),
    );
    assert.equal(out.calls, 3);
    assert.deepEqual([out.spawned, out.terminated], [3, 3]);
  });

  it('requestWorker ignores a reply that carries an earlier request id', async () => {
    const out = await run(async () => {
      const { requestWorker } = await import('/web/pipeline/request-worker.ts');
      const worker = new Worker('/tests/browser/pipeline/scripted-worker.js', { type: 'module' });
      try {
        const file = new File(['x'], 'stale-x.png');
        return await requestWorker(worker, file, { output: { format: 'image/png' } }, 7, 7);
      } finally {
        worker.terminate();
      }
    });
    assert.equal(out.id, 7);
    assert.equal(out.ok, true);
    assert.equal(out.result.name, 'stale-x.png');
  });
});

describe('processBatch without workers', () => {
  it('runs the same pipeline on the page thread, in input order, with the batch index and progress', async () => {
    const out = await run(async (truncated) => {
      const { processBatch } = await import('/web/pipeline/process-batch.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const files = [
        await tools.makePng('one.png', 10, 5, () => [200, 0, 0, 255]),
        tools.fileFromBase64(truncated, 'two.jpg', 'image/jpeg'),
        await tools.makePng('three.png', 20, 10, () => [0, 0, 200, 255]),
      ];
      const Original = globalThis.Worker;
      globalThis.Worker = undefined;
      const progress = [];
      try {
        const report = await processBatch(
          files,
          [{ output: { format: 'image/jpeg', resize: { mode: 'width', value: 5 } }, rename: { mode: 'sequence', startIndex: 10, padding: 2 } }],
          (...call) => progress.push(call),
        );
        return {
          results: report.results.map((r) => [r.name, r.width, r.height, r.format]),
          errors: report.errors,
          progress,
        };
      } finally {
        globalThis.Worker = Original;
      }
    }, truncatedJpeg());
    assert.deepEqual(out.results, [
      ['10.jpg', 5, 3, 'image/jpeg'],
      ['12.jpg', 5, 3, 'image/jpeg'],
    ]);
    assert.equal(out.errors.length, 1);
    assert.equal(out.errors[0].name, 'two.jpg');
    assert.match(out.errors[0].message, /^无法解码图片:/);
    assert.deepEqual(out.progress, [
      [1, 3, 'one.png'],
      [2, 3, 'two.jpg'],
      [3, 3, 'three.png'],
    ]);
  });
});
