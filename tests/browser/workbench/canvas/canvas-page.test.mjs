// The canvas on the whole built page, driven as a person would, with the rail and the sidebar.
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
let page;
let dir;
before(() => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-canvas-'));
});
after(() => rmSync(dir, { recursive: true, force: true }));

/** A fresh built page; every blob it shows is kept by URL so the test can read back the screen. */
async function open() {
  await built?.close();
  built = await openBuiltPage();
  page = built.page;
  await page.setViewportSize({ width: 1400, height: 900 });
  await keepShownBlobs(page);
}
after(() => built?.close());

function photo(name, width, height, args = ['plasma:fractal']) {
  const path = join(dir, name);
  execFileSync('convert', ['-seed', '7', '-size', `${width}x${height}`, ...args, path]);
  return path;
}

async function dragOnImage(from, to, steps = 10) {
  const box = await page.locator('.image-box').boundingBox();
  const at = ([fx, fy]) => [box.x + fx * box.width, box.y + fy * box.height];
  await page.mouse.move(...at(from));
  await page.mouse.down();
  await page.mouse.move(...at(to), { steps });
  await page.mouse.up();
}

const idle = () =>
  page.waitForFunction(() => document.querySelector('.canvas-meta')?.textContent.includes('实时') && !document.querySelector('.rendering-hint'), null, {
    timeout: 60000,
  });
const badge = (n) => page.locator('.file-item').nth(n).locator('.file-badge');
const singleMode = () => page.click('.mode-switch button:has-text("单张精修")');

function near(actual, expected, tolerance, label) {
  for (const key of Object.keys(expected)) assert.ok(Math.abs(actual[key] - expected[key]) <= tolerance, `${label} ${key}: ${actual[key]} vs ${expected[key]}`);
}

describe('the canvas on the built page', () => {
  it('crops with and without a ratio lock, marks mosaic regions and moves the watermark, with chips and rail badges', async () => {
    await open();
    await page.setInputFiles('.dropzone input[type="file"]', [photo('a.png', 600, 300), photo('b.png', 300, 300)]);
    await page.waitForSelector('.file-item >> nth=1');
    await singleMode();
    await page.waitForSelector('.image-box');
    await idle();

    // A drag too small adds nothing.
    await dragOnImage([0.5, 0.5], [0.51, 0.7]);
    assert.equal(await badge(0).count(), 0);
    assert.equal(await page.locator('.region-rect').count(), 0);

    await dragOnImage([0.1, 0.1], [0.6, 0.9]);
    assert.equal(await page.locator('button.chip').textContent(), '已裁剪 ✕');
    assert.equal(await badge(0).textContent(), '✂');
    // The preview starts a quarter second after the change: wait for its outcome, not for quiet.
    await page.waitForSelector('.canvas-meta:has-text("实时 300×240")', { timeout: 60000 });

    // Ratio 16:9 on the second file, a square: the wider side decides.
    await page.locator('.file-item').nth(1).click();
    await page.waitForSelector('.canvas-meta:has-text("实时 300×300")');
    await page.waitForFunction(() => document.querySelector('.region-stage > img')?.naturalWidth === 300);
    await page.selectOption('.canvas-tools select', '1.7778');
    await dragOnImage([0.1, 0.1], [0.9, 0.3]);
    await page.waitForSelector('.canvas-meta:has-text("实时 240×135")', { timeout: 60000 });
    assert.equal(await badge(1).textContent(), '✂');

    await page.click('[data-pane="sidebar"] [role="tab"]:has-text("打码")');
    await dragOnImage([0.1, 0.1], [0.4, 0.4]);
    await dragOnImage([0.5, 0.5], [0.9, 0.9]);
    assert.equal(await page.locator('button.chip:has-text("已打码")').textContent(), '已打码 2 块 ✕');
    assert.equal(await badge(1).textContent(), '✂▦');

    await page.click('.canvas-tools .seg button:has-text("水印")');
    assert.equal(await page.locator('.wm-empty-hint').count(), 1);
    await page.click('[data-pane="sidebar"] button:has-text("添加可移动水印")');
    const box = await page.locator('.image-box').boundingBox();
    await page.mouse.move(box.x + 0.3 * box.width, box.y + 0.3 * box.height);
    await page.mouse.down();
    await page.mouse.move(box.x + 0.8 * box.width, box.y + 0.7 * box.height, { steps: 12 });
    const handle = await page.locator('.wm-handle').boundingBox();
    near(
      { x: (handle.x + handle.width / 2 - box.x) / box.width, y: (handle.y + handle.height / 2 - box.y) / box.height },
      { x: 0.8, y: 0.7 },
      0.01,
      'handle',
    );
    await page.mouse.up();
    assert.equal(await badge(1).textContent(), '✂▦💧');
    await idle();
    await page.screenshot({ path: join(shots, 'page-single.png') });

    await page.click('.canvas-tools button.icon:has-text("清除标记")');
    assert.equal(await badge(1).textContent(), '💧');
    assert.deepEqual(built.pageErrors, []);
  });

  it('keeps the compare slider where it was dragged when another file is selected', async () => {
    await open();
    await page.setInputFiles('.dropzone input[type="file"]', [photo('c.png', 400, 300), photo('d.png', 300, 400)]);
    await page.waitForSelector('.compare-handle');
    const view = await page.locator('.compare').boundingBox();
    const handle = await page.locator('.compare-handle').boundingBox();
    await page.mouse.move(handle.x + 1, view.y + view.height / 2);
    await page.mouse.down();
    await page.mouse.move(view.x + view.width * 0.3, view.y + view.height / 2, { steps: 8 });
    await page.mouse.up();
    const left = () => page.locator('.compare-handle').evaluate((e) => Number.parseFloat(e.style.left));
    assert.ok(Math.abs((await left()) - 30) < 0.5, String(await left()));
    await page.locator('.file-item').nth(1).click();
    await idle();
    assert.ok(Math.abs((await left()) - 30) < 0.5, String(await left()));
    await page.screenshot({ path: join(shots, 'page-compare.png') });
  });

  it('previews the same picture that the run writes, with the mosaic where it was drawn', async () => {
    await open();
    // Noise: every pair of neighbouring pixels differs, so pixelation shows plainly.
    await page.setInputFiles('.dropzone input[type="file"]', photo('noise.png', 600, 400, ['xc:gray', '+noise', 'Random', '-type', 'TrueColor']));
    await page.waitForSelector('.file-item');
    await page.click('[data-pane="sidebar"] .seg-col button:has-text("PNG")');
    await page.click('[data-pane="sidebar"] [role="tab"]:has-text("变形")');
    await page.click('[data-pane="sidebar"] button:has-text("90°")');
    await singleMode();
    await page.waitForSelector('.image-box');
    await idle();
    await dragOnImage([0.1, 0.1], [0.9, 0.8]);
    await idle();
    await page.click('.canvas-tools .seg button:has-text("打码")');
    await dragOnImage([0.25, 0.25], [0.75, 0.5]);
    await page.waitForSelector('button.chip:has-text("已打码 1 块")');
    await idle();
    await page.screenshot({ path: join(shots, 'page-preview-before-run.png') });
    const previewUrl = await page.locator('.region-stage > img').getAttribute('src');

    await page.click('[data-pane="sidebar"] button:has-text("开始处理")');
    await page.waitForSelector('.results-head', { timeout: 60000 });
    const [preview, output] = await page.evaluate(async (previewUrl) => {
      const previewBlob = globalThis.shownBlobs.get(previewUrl);
      // The run's output is the last PNG the page made a URL for after the preview.
      const blobs = [...globalThis.shownBlobs.values()];
      const outputBlob = blobs.slice(blobs.indexOf(previewBlob) + 1).filter((b) => b.type === 'image/png').at(-1);
      const read = async (blob) => {
        const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return { width: bitmap.width, height: bitmap.height, base64: btoa(text) };
      };
      return [await read(previewBlob), await read(outputBlob)];
    }, previewUrl);
    const pixels = (image) => ({ ...image, data: Buffer.from(image.base64, 'base64') });
    const p = pixels(preview);
    const o = pixels(output);
    assert.deepEqual([p.width, p.height], [o.width, o.height]);
    let worst = 0;
    for (let i = 0; i < p.data.length; i++) worst = Math.max(worst, Math.abs(p.data[i] - o.data[i]));
    assert.ok(worst <= 2, `largest channel difference ${worst}`);

    // Share of horizontally neighbouring pixels that are equal, inside and outside the region
    // drawn over 0.25..0.75 × 0.25..0.5 of the shown output.
    const flat = (x0, y0, x1, y1) => {
      let equal = 0;
      let pairs = 0;
      for (let y = Math.ceil(y0 * o.height); y < Math.floor(y1 * o.height); y++) {
        for (let x = Math.ceil(x0 * o.width); x + 1 < Math.floor(x1 * o.width); x++) {
          const a = (y * o.width + x) * 4;
          pairs += 1;
          if (o.data.compare(o.data, a, a + 4, a + 4, a + 8) === 0) equal += 1;
        }
      }
      return equal / pairs;
    };
    assert.ok(flat(0.27, 0.27, 0.73, 0.48) > 0.85, `inside ${flat(0.27, 0.27, 0.73, 0.48)}`);
    assert.ok(flat(0.02, 0.55, 0.98, 0.98) < 0.1, `below ${flat(0.02, 0.55, 0.98, 0.98)}`);
    assert.ok(flat(0.02, 0.02, 0.98, 0.23) < 0.1, `above ${flat(0.02, 0.02, 0.98, 0.23)}`);
    assert.deepEqual(built.pageErrors, []);
  });
});
