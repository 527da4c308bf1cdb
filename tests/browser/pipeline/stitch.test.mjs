import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { exifRotatedJpeg, heicFixtures, truncatedJpeg } from '../fixtures.mjs';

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
      const files = [await tools.makePng('a.png', 4, 4, () => [1, 1, 1, 255]), await tools.makePng('c.png', 4, 4, () => [1, 1, 1, 255]), tools.fileFromBase64(truncated, 'b.jpg', 'image/jpeg')];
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

  // A PNG that is only its header: it declares its size, and cannot be decoded.
  const pngHead = (width, height) => {
    const bytes = Buffer.alloc(33);
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(bytes, 0);
    bytes.writeUInt32BE(13, 8);
    bytes.write('IHDR', 12, 'latin1');
    bytes.writeUInt32BE(width, 16);
    bytes.writeUInt32BE(height, 20);
    bytes[24] = 8;
    bytes[25] = 2;
    return bytes.toString('base64');
  };

  for (const [title, count, format, message] of [
    ['too tall for any canvas', 6, 'image/png', '图片尺寸 8000×48040 超出画布上限(每边最多 32767 像素,总共最多 268,435,456 像素),任何输出格式都无法保存'],
    ['too tall for WebP', 3, 'image/webp', '图片尺寸 8000×24016 超出 WebP 的上限(每边最多 16383 像素),请改用 JPEG 或 PNG 格式'],
  ]) {
    it(`refuses an output ${title} from the inputs' headers, before decoding any of them`, async () => {
      const out = await run(
        async ({ head, count, format }) => {
          const { stitchImages } = await import('/web/pipeline/stitch-images.ts');
          const tools = await import('/tests/browser/page-tools.ts');
          const files = Array.from({ length: count }, (_, i) => tools.fileFromBase64(head, `big-${i}.png`, 'image/png'));
          const { result: message, decodes } = await tools.countingDecodes(() =>
            stitchImages(files, { direction: 'vertical', gap: 8, background: '#fff', output: { format } }).then(
              () => 'stitched',
              (e) => e.message,
            ),
          );
          return { message, decodes };
        },
        { head: pngHead(8000, 8000), count, format },
      );
      assert.deepEqual(out, { message, decodes: 0 });
    });
  }

  it('lays out a photo turned by its EXIF orientation at its upright size, decoding each input once', async () => {
    const out = await run(async (rotated) => {
      const { stitchImages } = await import('/web/pipeline/stitch-images.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const files = [tools.fileFromBase64(rotated, 'turned.jpg', 'image/jpeg'), await tools.makePng('wide.png', 40, 10, () => [0, 0, 0, 255])];
      const { result, decodes } = await tools.countingDecodes(() =>
        stitchImages(files, { direction: 'vertical', gap: 0, background: '#fff', output: { format: 'image/png' } }),
      );
      return { size: [result.width, result.height], decodes };
    }, exifRotatedJpeg());
    // Upright it is 20×40: the stitch is 20 wide, the wide one 5 tall under it.
    assert.deepEqual(out, { size: [20, 45], decodes: 2 });
  });

  it('holds one input at a time while it draws them into the output', async () => {
    const out = await run(async () => {
      const { stitchImages } = await import('/web/pipeline/stitch-images.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const colours = [
        [255, 0, 0, 255],
        [0, 255, 0, 255],
        [0, 0, 255, 255],
        [255, 255, 0, 255],
      ];
      const files = await Promise.all(colours.map((c, i) => tools.makePng(`p${i}.png`, 30, 10 + i, () => c)));
      const original = globalThis.createImageBitmap;
      const made = [];
      let mostOpen = 0;
      globalThis.createImageBitmap = async (...args) => {
        const bitmap = await original(...args);
        if (args[0] instanceof Blob) made.push(bitmap);
        mostOpen = Math.max(mostOpen, made.filter((b) => b.width !== 0).length);
        return bitmap;
      };
      try {
        const r = await stitchImages(files, { direction: 'vertical', gap: 2, background: '#000', output: { format: 'image/png' } });
        const px = await tools.readPixels(r.blob);
        return { mostOpen, allClosed: made.every((b) => b.width === 0), size: [r.width, r.height], firstRows: [5, 16, 30, 45].map((y) => px.at(15, y)) };
      } finally {
        globalThis.createImageBitmap = original;
      }
    });
    assert.deepEqual(out, {
      mostOpen: 1,
      allClosed: true,
      size: [30, 52],
      firstRows: [
        [255, 0, 0, 255],
        [0, 255, 0, 255],
        [0, 0, 255, 255],
        [255, 255, 0, 255],
      ],
    });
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
