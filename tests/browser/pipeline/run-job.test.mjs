import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { heicFixtures } from '../fixtures.mjs';

let harness;
let heic;
before(async () => {
  heic = heicFixtures();
  harness = await openHarness();
});
after(() => harness.close());

const run = (fn, arg) => harness.page.evaluate(fn, arg);
const near = (actual, expected, tolerance, what) =>
  assert.ok(
    actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance),
    `${what}: ${actual} is not within ${tolerance} of ${expected}`,
  );

describe('convertHeicFile', () => {
  it('turns an opaque HEIC into a PNG of its size and colours, named .png, typed image/png', async () => {
    const out = await run(async (base64) => {
      const heicModule = await import('/web/pipeline/heic.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const loadedBefore = heicModule.heicConverter !== undefined;
      const workers = tools.countWorkers();
      const before = Date.now();
      let png;
      try {
        png = await heicModule.convertHeicFile(tools.fileFromBase64(base64, 'IMG_1.HEIC', ''));
        await heicModule.convertHeicFile(tools.fileFromBase64(base64, 'again.heic', ''));
      } finally {
        workers.restore();
      }
      const px = await tools.readPixels(png);
      return {
        loadedBefore,
        loadedAfter: heicModule.heicConverter !== undefined,
        workers: [workers.spawned, workers.terminated],
        name: png.name,
        type: png.type,
        kind: await tools.sniff(png),
        fresh: png.lastModified >= before,
        size: [px.width, px.height],
        quadrants: [px.at(5, 4), px.at(34, 4), px.at(5, 25), px.at(34, 25)],
      };
    }, heic.opaque);
    // Loaded on the first HEIC only; it keeps one worker of its own for later conversions.
    assert.deepEqual([out.loadedBefore, out.loadedAfter], [false, true]);
    assert.deepEqual(out.workers, [1, 0]);
    assert.equal(out.name, 'IMG_1.png');
    assert.equal(out.type, 'image/png');
    assert.equal(out.kind, 'png');
    assert.equal(out.fresh, true);
    assert.deepEqual(out.size, [40, 30]);
    // Tolerance for the round trip through YCbCr.
    const expected = [
      [255, 0, 0, 255],
      [0, 255, 0, 255],
      [0, 0, 255, 255],
      [255, 255, 255, 255],
    ];
    out.quadrants.forEach((px, i) => near(px, expected[i], 12, `quadrant ${i}`));
  });

  it("keeps the HEIC's alpha in the PNG", async () => {
    const out = await run(async (base64) => {
      const { convertHeicFile } = await import('/web/pipeline/heic.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const png = await convertHeicFile(tools.fileFromBase64(base64, 'clear.heif', 'image/heif'));
      const px = await tools.readPixels(png);
      return { name: png.name, size: [px.width, px.height], left: px.at(5, 15), right: px.at(34, 15) };
    }, heic.alpha);
    assert.equal(out.name, 'clear.png');
    assert.deepEqual(out.size, [40, 30]);
    near(out.left, [255, 0, 0, 255], 12, 'opaque half');
    near(out.right, [0, 0, 255, 128], 12, 'half-transparent half');
  });

  it('converts by type alone and keeps a name without a HEIC ending; several at once; a corrupt one fails', async () => {
    const out = await run(
      async ({ opaque, corrupt }) => {
        const { convertHeicFile } = await import('/web/pipeline/heic.ts');
        const tools = await import('/tests/browser/page-tools.ts');
        const outcomes = await Promise.allSettled([
          convertHeicFile(tools.fileFromBase64(opaque, 'from-phone', 'image/heif')),
          convertHeicFile(tools.fileFromBase64(corrupt, 'broken.heic', 'image/heic')),
          convertHeicFile(tools.fileFromBase64(opaque, 'second.heic.heic', '')),
        ]);
        return outcomes.map((o) => (o.status === 'fulfilled' ? `${o.value.name} ${o.value.type}` : `failed: ${o.reason.message}`));
      },
      { opaque: heic.opaque, corrupt: heic.corrupt },
    );
    assert.equal(out[0], 'from-phone image/png');
    assert.match(out[1], /^failed: .+/);
    assert.equal(out[2], 'second.heic.png image/png');
  });
});

/** Runs runBatch in the page over a queue made there; returns the progress it reported and its report. */
function runJob(page, { queue, options, edits = [], fixtures }) {
  return page.evaluate(
    async ({ queue, options, edits, fixtures }) => {
      const { runBatch } = await import('/web/pipeline/run-batch.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const files = [];
      for (const [name, kind, width] of queue) {
        if (kind === 'png') files.push(await tools.makePng(name, width, 10, () => [40, 80, 120, 255]));
        else files.push(tools.fileFromBase64(fixtures[kind], name, ''));
      }
      const tables = { zh: { 'error.heic': 'HEIC 解码失败,请改用 JPG/PNG' }, en: { 'error.heic': 'HEIC decoding failed — please use JPG/PNG instead' } };
      let lang = 'en';
      const translate = (key) => tables[lang][key];
      const progress = [];
      const job = runBatch({ queue: files, options, edits: new Map(edits), translate }, (v) => progress.push([v.done, v.total, v.currentName]));
      // The language changes while the run is in flight; its messages keep the start's language.
      lang = 'zh';
      const report = await job;
      return {
        progress,
        report: { results: report.results.map((r) => [r.sourceName, r.name, r.width, r.height]), errors: report.errors },
        // The queue position of each result's file, found by the file itself.
        sources: report.sourceFiles.map((file) => files.indexOf(file)),
      };
    },
    { queue, options, edits, fixtures },
  );
}

describe('runBatch', () => {
  it('drops a failed HEIC before numbering, keeps queue-position refinements, and lists HEIC failures last', async () => {
    const { progress, report, sources } = await runJob(harness.page, {
      fixtures: heic,
      queue: [
        ['a.png', 'png', 30],
        ['b.heic', 'corrupt'],
        ['c.png', 'png', 30],
        ['d.heic', 'opaque'],
        ['bad.png', 'corrupt'],
      ],
      options: { output: { format: 'image/webp' }, rename: { mode: 'sequence' } },
      // Position 3 (the converted d.heic) keeps its own crop: the left half of 40×30.
      edits: [[3, { crop: { x: 0, y: 0, width: 0.5, height: 1 } }]],
    });
    // Counted over the files handed to the runner, once the failed conversion is dropped.
    assert.deepEqual(
      progress.map(([done, total]) => [done, total]),
      [1, 2, 3, 4].map((done) => [done, 4]),
    );
    assert.deepEqual(report.results, [
      ['a.png', '001.webp', 30, 10],
      ['c.png', '002.webp', 30, 10],
      ['d.png', '003.webp', 20, 30],
    ]);
    assert.deepEqual(sources, [0, 2, 3]);
    assert.equal(report.errors.length, 2);
    assert.equal(report.errors[0].name, 'bad.png');
    assert.match(report.errors[0].message, /^无法解码图片:/);
    assert.deepEqual(report.errors[1], { name: 'b.heic', message: 'HEIC decoding failed — please use JPG/PNG instead' });
  });

  it('gives every result of one name a name of its own, each tied to its own queued file', async () => {
    const { report, sources } = await runJob(harness.page, {
      fixtures: heic,
      // Four files of one name from four folders, one of them failing, and one already named like a twin's output.
      queue: [
        ['IMG.png', 'png', 30],
        ['IMG.png', 'corrupt'],
        ['IMG.png', 'png', 20],
        ['IMG.heic', 'opaque'],
        ['IMG (1).png', 'png', 10],
      ],
      options: { output: { format: 'image/webp' } },
    });
    assert.deepEqual(report.results, [
      ['IMG.png', 'IMG.webp', 30, 10],
      ['IMG.png', 'IMG (2).webp', 20, 10],
      ['IMG.png', 'IMG (3).webp', 40, 30],
      ['IMG (1).png', 'IMG (1).webp', 10, 10],
    ]);
    assert.deepEqual(sources, [0, 2, 3, 4]);
    assert.deepEqual(
      report.errors.map((error) => error.name),
      ['IMG.png'],
    );
  });

  it('a queue of one failing HEIC ends with one error and no results', async () => {
    const { report } = await runJob(harness.page, { fixtures: heic, queue: [['only.HEIF', 'corrupt']], options: { output: { format: 'image/png' } } });
    assert.deepEqual(report, { results: [], errors: [{ name: 'only.HEIF', message: 'HEIC decoding failed — please use JPG/PNG instead' }] });
  });
});
