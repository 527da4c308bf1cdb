import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { heicFixtures, truncatedJpeg } from '../fixtures.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

const run = (fn, arg) => harness.page.evaluate(fn, arg);

describe('stitchImages', () => {
  it('stacks images at the smallest width with a background gap, and names the result by count and format', async () => {
    const out = await run(async () => {
      const { stitchImages } = await import('/web/pipeline/stitch-images.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const files = [
        await tools.makePng('red.png', 20, 10, () => [255, 0, 0, 255]),
        await tools.makePng('green.png', 40, 40, () => [0, 255, 0, 255]),
        await tools.makePng('clear.png', 20, 4, () => [0, 0, 255, 0]),
      ];
      const r = await stitchImages(files, { direction: 'vertical', gap: 8, background: '#ffff00', output: { format: 'image/png' } });
      const px = await tools.readPixels(r.blob);
      return {
        result: { name: r.name, sourceName: r.sourceName, originalSize: r.originalSize, width: r.width, height: r.height, format: r.format, keys: Object.keys(r) },
        sizeSum: files.reduce((s, f) => s + f.size, 0),
        decoded: [px.width, px.height],
        // Red 0..9, gap 10..17, green 18..37, gap 38..45, transparent blue over the background 46..49.
        samples: [px.at(10, 5), px.at(10, 13), px.at(10, 27), px.at(10, 41), px.at(10, 48)],
      };
    });
    assert.deepEqual(out.result, {
      name: 'stitched-3.png',
      sourceName: 'red.png+green.png+clear.png',
      originalSize: out.sizeSum,
      width: 20,
      height: 50,
      format: 'image/png',
      keys: ['name', 'sourceName', 'originalSize', 'blob', 'width', 'height', 'format'],
    });
    assert.deepEqual(out.decoded, [20, 50]);
    assert.deepEqual(out.samples, [
      [255, 0, 0, 255],
      [255, 255, 0, 255],
      [0, 255, 0, 255],
      [255, 255, 0, 255],
      [255, 255, 0, 255],
    ]);
  });

  it('lines images up at the smallest height, encoded as WebP or JPEG', async () => {
    const out = await run(async () => {
      const { stitchImages } = await import('/web/pipeline/stitch-images.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const files = [
        await tools.makePng('a.png', 10, 10, () => [0, 0, 255, 255]),
        await tools.makePng('b.png', 30, 20, () => [255, 0, 0, 255]),
      ];
      const outcomes = [];
      for (const format of ['image/webp', 'image/jpeg']) {
        const r = await stitchImages(files, { direction: 'horizontal', gap: 8, background: '#ffffff', output: { format, quality: 0.95 } });
        const px = await tools.readPixels(r.blob);
        outcomes.push({ name: r.name, size: [r.width, r.height], kind: await tools.sniff(r.blob), left: px.at(5, 5), gap: px.at(13, 5), right: px.at(25, 5) });
      }
      return outcomes;
    });
    assert.deepEqual(
      out.map((o) => [o.name, o.kind, o.size]),
      [
        ['stitched-2.webp', 'webp', [33, 10]],
        ['stitched-2.jpg', 'jpeg', [33, 10]],
      ],
    );
    for (const o of out) {
      assert.ok(o.left[2] > 200 && o.left[0] < 50, `left ${o.left}`);
      assert.ok(o.gap.every((v) => v > 200), `gap ${o.gap}`);
      assert.ok(o.right[0] > 200 && o.right[2] < 50, `right ${o.right}`);
    }
  });

  it('closes every decoded bitmap, also when a later decode fails', async () => {
    const out = await run(async (truncated) => {
      const { stitchImages } = await import('/web/pipeline/stitch-images.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const files = [await tools.makePng('a.png', 4, 4, () => [1, 1, 1, 255]), tools.fileFromBase64(truncated, 'b.jpg', 'image/jpeg'), await tools.makePng('c.png', 4, 4, () => [1, 1, 1, 255])];
      const trace = tools.traceBitmaps();
      const made = trace.made;
      try {
        const message = await stitchImages(files, { direction: 'vertical', gap: 8, background: '#fff', output: { format: 'image/png' } }).then(
          () => 'stitched',
          (e) => e.message,
        );
        return { message, made: made.length, allClosed: made.every((b) => b.width === 0) };
      } finally {
        trace.restore();
      }
    }, truncatedJpeg());
    assert.match(out.message, /^无法解码图片:/);
    assert.ok(out.made >= 2);
    assert.equal(out.allClosed, true);
  });
});

/** Runs runStitch in the page; returns its report. */
function stitchJob(page, { names, lang, truncated, heic, format = 'image/webp' }) {
  return page.evaluate(
    async ({ names, lang, truncated, heic, format }) => {
      const { runStitch } = await import('/web/pipeline/run-stitch.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const queue = [];
      for (const name of names) {
        if (name.endsWith('.heic')) queue.push(tools.fileFromBase64(name.startsWith('bad') ? heic.corrupt : heic.opaque, name, ''));
        else if (name.startsWith('bad')) queue.push(tools.fileFromBase64(truncated, name, 'image/jpeg'));
        else queue.push(await tools.makePng(name, 16, 8, () => [9, 9, 9, 255]));
      }
      const tables = {
        zh: { 'stitch.errorName': '拼长图', 'error.heic': 'HEIC 解码失败,请改用 JPG/PNG' },
        en: { 'stitch.errorName': 'Stitch', 'error.heic': 'HEIC decoding failed — please use JPG/PNG instead' },
      };
      const report = await runStitch({
        queue,
        // A resize in the batch options must not reach the stitch.
        options: { output: { format, resize: { mode: 'width', value: 3 } }, transform: { rotate: 90 } },
        direction: 'vertical',
        translate: (key) => tables[lang][key],
      });
      return { results: report.results.map((r) => [r.name, r.sourceName, r.width, r.height, 'ico' in r]), errors: report.errors };
    },
    { names, lang, truncated, heic, format },
  );
}

describe('runStitch', () => {
  it('returns one result, without resize or transform', async () => {
    const report = await stitchJob(harness.page, { names: ['x.png', 'y.png', 'z.png'], lang: 'zh' });
    assert.deepEqual(report, { results: [['stitched-3.webp', 'x.png+y.png+z.png', 16, 40, false]], errors: [] });
  });

  for (const [lang, name] of [
    ['zh', '拼长图'],
    ['en', 'Stitch'],
  ]) {
    it(`a second image that cannot be decoded reports "${name}" with the decoder's message`, async () => {
      const report = await stitchJob(harness.page, { names: ['x.png', 'bad.jpg'], lang, truncated: truncatedJpeg() });
      assert.deepEqual(report.results, []);
      assert.equal(report.errors.length, 1);
      assert.equal(report.errors[0].name, name);
      assert.match(report.errors[0].message, /^无法解码图片:/);
    });
  }

  it('converts HEIC files first; one that cannot be converted fails the stitch with the HEIC text', async () => {
    const heic = heicFixtures();
    const good = await stitchJob(harness.page, { names: ['photo.heic', 'x.png'], lang: 'en', heic });
    assert.deepEqual(good, { results: [['stitched-2.webp', 'photo.png+x.png', 16, 28, false]], errors: [] });
    const bad = await stitchJob(harness.page, { names: ['x.png', 'bad.heic'], lang: 'en', heic });
    assert.deepEqual(bad, { results: [], errors: [{ name: 'Stitch', message: 'bad.heic:HEIC decoding failed — please use JPG/PNG instead' }] });
  });
});
