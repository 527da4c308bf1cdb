// A picture larger than the canvas can show at its own size, on the built page: what the canvas
// shows of it is a small copy made from it, while the preview and the handles keep its real size.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBuiltPage } from '../../built-page.mjs';
import { repoRoot } from '../../harness.mjs';
import { keepShownBlobs } from './shown-blobs.mjs';

const shots = join(repoRoot, 'build', 'screenshots', 'canvas');
mkdirSync(shots, { recursive: true });

let built;
let dir;
before(() => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-canvas-large-'));
});
after(async () => {
  await built?.close();
  rmSync(dir, { recursive: true, force: true });
});

/** What an image element shows: its decoded size and the colour at three heights of the blob behind its URL. */
function shownImage(page, selector) {
  return page.evaluate(async (selector) => {
    const image = document.querySelector(selector);
    const blob = globalThis.shownBlobs.get(image.src);
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const at = (fy) => [...context.getImageData(bitmap.width >> 1, Math.floor(fy * (bitmap.height - 1)), 1, 1).data];
    const out = { natural: [image.naturalWidth, image.naturalHeight], colours: [at(0), at(0.5), at(1)] };
    bitmap.close();
    return out;
  }, selector);
}

describe('a picture of 20 MP on the canvas', () => {
  it('is shown before and after as a copy of at most 2048 pixels a side, its preview keeping the full size', async () => {
    const path = join(dir, 'big.png');
    execFileSync('convert', ['-size', '5000x4000', 'gradient:#ff0000-#0000ff', path]);
    built = await openBuiltPage();
    const { page } = built;
    await page.setViewportSize({ width: 1400, height: 900 });
    await keepShownBlobs(page);
    await page.setInputFiles('.dropzone input[type="file"]', [path]);
    await page.waitForSelector('.canvas-meta:has-text("实时 5000×4000")', { timeout: 120000 });
    await page.waitForFunction(() => [...document.querySelectorAll('.compare img')].every((img) => img.complete && img.naturalWidth > 0) && document.querySelectorAll('.compare img').length === 2);
    for (const selector of ['.compare > img', '.compare-before img']) {
      const shown = await shownImage(page, selector);
      // 2048 wide; the engine rounds the height of 1638.4.
      assert.ok(shown.natural[0] === 2048 && Math.abs(shown.natural[1] - 1638.4) < 1, `${selector} ${shown.natural}`);
      // Red at the top, the blend in the middle, blue at the bottom: the picture itself, upright.
      const [top, middle, bottom] = shown.colours;
      assert.ok(top[0] > 240 && top[2] < 15, `${selector} top ${top}`);
      assert.ok(Math.abs(middle[0] - 128) < 12 && Math.abs(middle[2] - 128) < 12, `${selector} middle ${middle}`);
      assert.ok(bottom[2] > 240 && bottom[0] < 15, `${selector} bottom ${bottom}`);
    }
    await page.screenshot({ path: join(shots, 'large-compare.png') });

    // In single-image mode the movable watermark's text is sized against the picture's own width.
    await page.click('.mode-switch button:has-text("单张精修")');
    await page.waitForFunction(() => document.querySelector('.region-stage > img')?.naturalWidth === 2048, null, { timeout: 120000 });
    await page.click('.canvas-tools .seg button:has-text("水印")');
    await page.click('[data-pane="sidebar"] button:has-text("添加可移动水印")');
    await page.fill('#swm-size', '400');
    await page.locator('#swm-size').blur();
    await page.waitForFunction(() => document.querySelector('.wm-handle') !== null);
    const sizes = await page.evaluate(() => ({
      font: Number.parseFloat(getComputedStyle(document.querySelector('.wm-handle')).fontSize),
      box: document.querySelector('.image-box').getBoundingClientRect().width,
    }));
    assert.ok(Math.abs(sizes.font - (400 * sizes.box) / 5000) < 0.5, `font ${sizes.font} px on a box ${sizes.box} px wide`);
    await page.screenshot({ path: join(shots, 'large-single.png') });
  });
});
