import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

describe('pixel stage in the pipeline', () => {
  it('pixelates a region of the rotated, resized image where its fractions say', async () => {
    const out = await harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { makePng, readPixels } = await import('/tests/browser/page-tools.ts');
      // 30×20 with fine detail, turned to 20×30 and doubled to 40×60.
      const file = await makePng('detail.png', 30, 20, (x, y) => [(x * 37 + y * 11) % 256, (y * 53) % 256, (x * y * 7) % 256, 255]);
      const base = { output: { format: 'image/png', resize: { mode: 'percent', value: 200 } }, transform: { rotate: 90 } };
      const plain = await processFile(file, base);
      const mosaic = { mode: 'pixelate', pixelSize: 10, regions: [{ x: 0.25, y: 0.5, width: 0.5, height: 0.25 }] };
      const done = await processFile(file, { ...base, mosaic });
      const [before, after] = [await readPixels(plain.blob), await readPixels(done.blob)];
      // Expected: x 10, y 30, 20×15, in blocks 10×10 and, cut at the bottom, 10×5.
      const rect = { x: 10, y: 30, width: 20, height: 15 };
      const mismatches = [];
      for (let y = 0; y < after.height; y++) {
        for (let x = 0; x < after.width; x++) {
          const inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
          let expected = before.at(x, y);
          if (inside) {
            const [left, top] = [rect.x + Math.floor((x - rect.x) / 10) * 10, rect.y + Math.floor((y - rect.y) / 10) * 10];
            const bottom = Math.min(top + 10, rect.y + rect.height);
            const sums = [0, 0, 0, 0];
            for (let by = top; by < bottom; by++) for (let bx = left; bx < left + 10; bx++) before.at(bx, by).forEach((v, k) => (sums[k] += v));
            expected = sums.map((s) => Math.floor(s / ((bottom - top) * 10) + 0.5));
          }
          if (after.at(x, y).join() !== expected.join()) mismatches.push(`${x},${y}`);
        }
      }
      return { size: [done.width, done.height], mismatches, changed: before.at(10, 30).join() !== after.at(10, 30).join() };
    });
    assert.deepEqual(out.size, [40, 60]);
    assert.deepEqual(out.mismatches, []);
    assert.equal(out.changed, true, 'the region was pixelated at all');
  });

  it('draws the watermark after it, so the mark is neither pixelated nor colour-adjusted', async () => {
    const out = await harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { makePng, readPixels } = await import('/tests/browser/page-tools.ts');
      const file = await makePng('blue.png', 120, 80, (x, y) => [0, (x * 7 + y * 3) % 64, 255, 255]);
      const logo = await makePng('logo.png', 10, 10, () => [0, 255, 0, 255]);
      const r = await processFile(file, {
        output: { format: 'image/png' },
        adjust: { invert: true },
        mosaic: { mode: 'pixelate', pixelSize: 40, regions: [{ x: 0, y: 0, width: 1, height: 1 }] },
        watermark: { kind: 'image', layout: 'point', image: logo, scale: 0.25, opacity: 1 },
      });
      const px = await readPixels(r.blob);
      return { centre: px.at(60, 40), corner: px.at(1, 1), cornerBlock: px.at(39, 39) };
    });
    assert.deepEqual(out.centre, [0, 255, 0, 255]);
    // Inverted blue, one mean over the first 40×40 block.
    assert.equal(out.corner[0], 255);
    assert.equal(out.corner[2], 0);
    assert.deepEqual(out.corner, out.cornerBlock);
  });

  it('reads and writes the pixels once when it acts, and not at all when nothing would change', async () => {
    const counts = await harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { makePng } = await import('/tests/browser/page-tools.ts');
      const file = await makePng('c.png', 16, 12, (x, y) => [x * 9, y * 13, 77, 255]);
      const prototypes = [OffscreenCanvasRenderingContext2D.prototype, CanvasRenderingContext2D.prototype];
      const calls = { getImageData: 0, putImageData: 0 };
      const originals = prototypes.map((p) => [p.getImageData, p.putImageData]);
      prototypes.forEach((p, i) => {
        p.getImageData = function (...args) {
          // A one-pixel read only runs the draws recorded so far; it reads no picture.
          if (args[2] * args[3] > 1) calls.getImageData++;
          return originals[i][0].apply(this, args);
        };
        p.putImageData = function (...args) {
          calls.putImageData++;
          return originals[i][1].apply(this, args);
        };
      });
      const count = async (options) => {
        calls.getImageData = 0;
        calls.putImageData = 0;
        // WebP, as the PNG writer reads the finished pixels back itself: that read is the encoder's, not the stage's.
        await processFile(file, { output: { format: 'image/webp' }, ...options });
        return { ...calls };
      };
      try {
        return {
          neutral: await count({ adjust: { brightness: 100, contrast: 100, sepia: 0 }, mosaic: { mode: 'pixelate', regions: [] } }),
          everything: await count({
            adjust: { brightness: 120, sharpen: 40, blur: 1 },
            mosaic: { mode: 'blur', regions: [{ x: 0, y: 0, width: 0.5, height: 0.5 }, { x: 0.5, y: 0.5, width: 0.5, height: 0.5 }] },
          }),
          onlyRegions: await count({ mosaic: { mode: 'pixelate', regions: [{ x: 0, y: 0, width: 1, height: 1 }] } }),
        };
      } finally {
        prototypes.forEach((p, i) => {
          [p.getImageData, p.putImageData] = originals[i];
        });
      }
    });
    assert.deepEqual(counts.neutral, { getImageData: 0, putImageData: 0 });
    assert.deepEqual(counts.everything, { getImageData: 1, putImageData: 1 });
    assert.deepEqual(counts.onlyRegions, { getImageData: 1, putImageData: 1 });
  });

  it('runs colour, sharpen, blur and mosaic in that order on the surface', async () => {
    const same = await harness.page.evaluate(async () => {
      const { applyPixelStage } = await import('/web/pipeline/pixel-stage.ts');
      const { applyColorAdjust } = await import('/web/engine/color-adjust.ts');
      const { applySharpen } = await import('/web/engine/sharpen.ts');
      const { boxBlur } = await import('/web/engine/box-blur.ts');
      const { applyMosaic } = await import('/web/engine/mosaic.ts');
      const [width, height] = [23, 17];
      const surface = new OffscreenCanvas(width, height);
      const context = surface.getContext('2d');
      const image = context.createImageData(width, height);
      // Opaque, so that the surface keeps every byte exactly.
      for (let i = 0; i < image.data.length; i++) image.data[i] = i % 4 === 3 ? 255 : (i * 2654435761) >>> 24;
      context.putImageData(image, 0, 0);
      const adjust = { contrast: 140, saturation: 60, sharpen: 70, blur: 2 };
      const mosaic = { mode: 'pixelate', pixelSize: 4, regions: [{ x: 0.2, y: 0.1, width: 0.6, height: 0.5 }] };
      const expected = image.data;
      applyColorAdjust(expected, adjust);
      applySharpen(expected, width, height, adjust.sharpen);
      boxBlur(expected, width, height, adjust.blur);
      applyMosaic(expected, width, height, mosaic);
      applyPixelStage(surface, { output: { format: 'image/png' }, adjust, mosaic });
      const actual = context.getImageData(0, 0, width, height).data;
      return actual.every((v, i) => v === expected[i]);
    });
    assert.equal(same, true);
  });
});
