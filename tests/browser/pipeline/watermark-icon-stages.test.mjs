import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { magickPixel, readIcoDirectory } from '../ico-reader.mjs';

let harness;
let dir;
before(async () => {
  harness = await openHarness();
  dir = mkdtempSync(join(tmpdir(), 'velmora-stages-'));
});
after(async () => {
  await harness.close();
  rmSync(dir, { recursive: true, force: true });
});

/**
 * A 120×80 blue PNG through processFile, on the page's thread or in a pipeline worker;
 * `watermark.image` "logo" is replaced by a 10×10 opaque green PNG made in the page.
 */
function processIn({ options, inWorker = false, size = [120, 80] }) {
  return harness.page.evaluate(
    async ({ options, inWorker, size }) => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const file = await tools.makePng('photo.png', size[0], size[1], () => [0, 0, 255, 255]);
      const watermark = options.watermark;
      if (watermark?.image === 'logo') watermark.image = await tools.makePng('logo.png', 10, 10, () => [0, 255, 0, 255]);
      const inWorkerFile = () =>
        new Promise((resolve) => {
          const worker = new Worker('/web/pipeline/worker.ts', { type: 'module' });
          worker.onmessage = (event) => {
            worker.terminate();
            resolve(event.data);
          };
          worker.postMessage({ id: 0, index: 0, file, options });
        });
      const reply = inWorker
        ? await inWorkerFile()
        : await processFile(file, options).then(
            (result) => ({ ok: true, result }),
            (e) => ({ ok: false, error: e.message }),
          );
      if (!reply.ok) return { error: reply.error };
      const r = reply.result;
      const px = await tools.readPixels(r.blob);
      return {
        keys: Object.keys(r),
        corner: px.at(1, 1),
        centre: px.at(Math.floor(px.width / 2), Math.floor(px.height / 2)),
        icoType: r.ico?.type,
        ico: r.ico && (await tools.base64Of(r.ico)),
      };
    },
    { options, inWorker, size },
  );
}

const logoWatermark = { kind: 'image', layout: 'point', image: 'logo', scale: 0.25, opacity: 1 };

describe('watermark and icon stages', () => {
  for (const inWorker of [false, true]) {
    it(`a JPEG of a turned image gets the watermark and keeps transparent icon corners (${inWorker ? 'worker' : 'page thread'})`, async () => {
      const out = await processIn({
        inWorker,
        options: {
          output: { format: 'image/jpeg', quality: 1, jpegBackground: '#ff0000', icoSizes: [16, 32, 48, 256] },
          transform: { rotateFree: 30 },
          watermark: logoWatermark,
        },
      });
      assert.equal(out.error, undefined, out.error);
      assert.deepEqual(out.keys, ['name', 'sourceName', 'originalSize', 'blob', 'width', 'height', 'format', 'ico']);
      assert.ok(out.corner[0] > 240 && out.corner[2] < 20, `JPEG corner ${out.corner}`);
      assert.ok(out.centre[1] > 240 && out.centre[2] < 20, `JPEG centre ${out.centre}`);
      assert.equal(out.icoType, 'image/x-icon');
      const path = join(dir, `photo-${inWorker}.ico`);
      writeFileSync(path, Buffer.from(out.ico, 'base64'));
      const ico = readIcoDirectory(path);
      assert.deepEqual(ico.entries.map((e) => [e.width, e.pngWidth]), [[16, 16], [32, 32], [48, 48], [0, 256]]);
      ico.entries.forEach((entry, frame) => {
        const edge = entry.pngWidth;
        assert.equal(magickPixel(path, frame, 0, 0)[3], 0, `icon ${edge} corner`);
        const centre = magickPixel(path, frame, edge / 2, edge / 2);
        assert.ok(centre[1] > 200 && centre[3] === 255, `icon ${edge} centre ${centre}`);
      });
    });
  }

  for (const [title, output] of [
    ['without icon sizes', { format: 'image/png' }],
    ['with an empty list of icon sizes', { format: 'image/png', icoSizes: [] }],
  ]) {
    it(`${title} the result has no ico field`, async () => {
      const out = await processIn({ options: { output } });
      assert.deepEqual(out.keys, ['name', 'sourceName', 'originalSize', 'blob', 'width', 'height', 'format']);
    });
  }

  it('draws the watermark on the resized image, in output pixels', async () => {
    // Halved to 60×40: a quarter of 60 is a 15 px logo centred at (30, 20).
    const out = await processIn({ options: { output: { format: 'image/png', resize: { mode: 'percent', value: 50 } }, watermark: logoWatermark } });
    assert.deepEqual(out.centre, [0, 255, 0, 255]);
    assert.deepEqual(out.corner, [0, 0, 255, 255]);
  });
});

describe('watermark stage failures become the file error', () => {
  const cases = [
    ['an image watermark without a logo', { kind: 'image', layout: 'tile' }, /^图片水印未选择水印图片,请在面板中上传透明 PNG$/],
    ['a logo too small to tile', { ...logoWatermark, layout: 'tile', scale: 0, margin: 0 }, /^平铺水印过密:需要绘制 \d+ 个水印,最多 1000000 个,请增大水印尺寸或间距$/],
  ];
  for (const [title, watermark, message] of cases) {
    it(`${title}, in the worker's reply`, async () => {
      const out = await processIn({ inWorker: true, size: [1200, 900], options: { output: { format: 'image/webp', icoSizes: [16] }, watermark } });
      assert.match(out.error, message);
    });
  }
});
