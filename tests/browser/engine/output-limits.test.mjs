import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

const webpLimit = /^图片尺寸 (\d+×\d+) 超出 WebP 的上限\(每边最多 16383 像素\),请改用 JPEG 或 PNG 格式$/;
const canvasLimit = /^图片尺寸 (\d+×\d+) 超出画布上限\(每边最多 32767 像素,总共最多 268,435,456 像素\),任何输出格式都无法保存$/;

describe('outputs larger than a format or the canvas can hold', { timeout: 120000 }, () => {
  const cases = [
    // [title, source width, height, output, expected size or error]
    ['a 3×20000 image as WebP fails, naming the limit and the formats that hold it', 3, 20000, { format: 'image/webp' }, webpLimit],
    ['a 3×20000 image as PNG holds every row', 3, 20000, { format: 'image/png' }, [3, 20000]],
    ['a 3×20000 image as JPEG holds every row', 3, 20000, { format: 'image/jpeg' }, [3, 20000]],
    ['a 16383-pixel side is still WebP', 2, 16383, { format: 'image/webp' }, [2, 16383]],
    ['a resize beyond the canvas area fails', 100, 100, { format: 'image/png', resize: { mode: 'width', value: 20000 } }, canvasLimit],
    ['a resize beyond the canvas side fails', 100, 1, { format: 'image/jpeg', resize: { mode: 'width', value: 40000 } }, canvasLimit],
  ];
  for (const [title, width, height, output, expected] of cases) {
    it(title, async () => {
      const out = await harness.page.evaluate(
        async ({ width, height, output }) => {
          const { processFile } = await import('/web/pipeline/process-file.ts');
          const tools = await import('/tests/browser/page-tools.ts');
          const file = await tools.makeSolidPng('tall.png', width, height, '#3366cc');
          try {
            const r = await processFile(file, { output });
            const last = await tools.probePixel(r.blob, r.width - 1, r.height - 1);
            return { ok: true, record: [r.width, r.height], file: [last.width, last.height], lastPixel: last.pixel };
          } catch (e) {
            return { ok: false, message: e.message };
          }
        },
        { width, height, output },
      );
      if (expected instanceof RegExp) {
        assert.equal(out.ok, false, JSON.stringify(out));
        assert.match(out.message, expected);
      } else {
        assert.equal(out.ok, true, out.message);
        assert.deepEqual(out.record, expected);
        assert.deepEqual(out.file, expected);
        assert.ok(Math.abs(out.lastPixel[2] - 0xcc) < 8, `last pixel ${out.lastPixel}`);
      }
    });
  }

  /** Eight 1080×2400 screenshots of their own colours stitched one under another. */
  function stitchScreenshots(format) {
    return harness.page.evaluate(async (format) => {
      const { runStitch } = await import('/web/pipeline/run-stitch.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const colours = ['#ff0000', '#00ff00', '#0000ff', '#ffff00', '#00ffff', '#ff00ff', '#808080', '#ff8000'];
      const queue = await Promise.all(colours.map((c, i) => tools.makeSolidPng(`shot-${i + 1}.png`, 1080, 2400, c)));
      const translate = (key) => (key === 'stitch.errorName' ? '拼接' : key);
      const report = await runStitch({ queue, options: { output: { format } }, direction: 'vertical', translate });
      const result = report.results[0];
      const probe = result && (await tools.probePixel(result.blob, 540, result.height - 1));
      return {
        errors: report.errors,
        record: result && [result.width, result.height],
        file: probe && [probe.width, probe.height],
        lastPixel: probe?.pixel,
      };
    }, format);
  }

  it('a vertical stitch of eight screenshots to WebP fails in the stitch entry', async () => {
    const out = await stitchScreenshots('image/webp');
    assert.equal(out.record, undefined);
    assert.equal(out.errors.length, 1);
    assert.equal(out.errors[0].name, '拼接');
    assert.match(out.errors[0].message, webpLimit);
    assert.equal(webpLimit.exec(out.errors[0].message)[1], '1080×19256');
  });

  it('the same stitch to PNG holds the eighth shot', async () => {
    const out = await stitchScreenshots('image/png');
    assert.deepEqual(out.errors, []);
    assert.deepEqual(out.record, [1080, 19256]);
    assert.deepEqual(out.file, [1080, 19256]);
    assert.deepEqual(out.lastPixel, [255, 128, 0, 255]);
  });
});
