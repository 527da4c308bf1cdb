import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { heicFixtures } from '../../fixtures.mjs';
import { openHarness, reactPackages, repoRoot } from '../../harness.mjs';

const shots = join(repoRoot, 'build', 'screenshots', 'canvas');
mkdirSync(shots, { recursive: true });
const PROBE = '/tests/browser/workbench/canvas/canvas-probe.tsx';

let harness;
let page;
before(async () => {
  harness = await openHarness({ prebundle: reactPackages });
  page = harness.page;
});
after(() => harness.close());

/** A fresh page with the probe mounted; object URLs are counted from here on. */
async function start() {
  await page.reload();
  await page.evaluate(async (probePath) => {
    const live = new Set();
    const create = URL.createObjectURL.bind(URL);
    const revoke = URL.revokeObjectURL.bind(URL);
    URL.createObjectURL = (blob) => {
      const url = create(blob);
      live.add(url);
      return url;
    };
    URL.revokeObjectURL = (url) => {
      live.delete(url);
      revoke(url);
    };
    globalThis.liveUrls = live;
    (await import(probePath)).mount();
  }, PROBE);
}

const probe = (fn, arg) =>
  page.evaluate(
    async ({ fn, arg, probePath }) => {
      const p = await import(probePath);
      // eslint-disable-next-line no-new-func
      return new Function('p', 'arg', `return (${fn})(p, arg);`)(p, arg);
    },
    { fn: fn.toString(), arg, probePath: PROBE },
  );

/** Queues PNG files drawn in the page: left half red, right half blue, of the given sizes. */
async function addImages(sizes) {
  await probe(async (p, sizes) => {
    const files = [];
    for (const [i, [w, h]] of sizes.entries()) {
      const canvas = new OffscreenCanvas(w, h);
      const c = canvas.getContext('2d');
      c.fillStyle = '#ff0000';
      c.fillRect(0, 0, w / 2, h);
      c.fillStyle = '#0000ff';
      c.fillRect(w / 2, 0, w - w / 2, h);
      files.push(new File([await canvas.convertToBlob({ type: 'image/png' })], `img${i}.png`, { type: 'image/png', lastModified: 1000 + i }));
    }
    p.addFiles(files);
  }, sizes);
}

const readEdit = () => probe((p) => p.readEdit());
const waitIdle = () => page.waitForFunction(() => !document.querySelector('.rendering-hint') || document.querySelector('.rendering-hint')?.textContent.startsWith('⚠'));
const waitPreview = async () => {
  await page.waitForFunction(() => document.querySelector('.canvas-meta')?.textContent.includes('实时'));
  await waitIdle();
};

/** The image box on screen, once the stage has an image. */
async function imageBox() {
  await page.waitForSelector('.image-box');
  return page.locator('.image-box').boundingBox();
}

/** A real mouse drag between two points given as fractions of the image box. */
async function dragOnImage(from, to, steps = 8) {
  const box = await imageBox();
  const at = ([fx, fy]) => [box.x + fx * box.width, box.y + fy * box.height];
  await page.mouse.move(...at(from));
  await page.mouse.down();
  await page.mouse.move(...at(to), { steps });
  await page.mouse.up();
}

function near(actual, expected, tolerance, label) {
  for (const key of Object.keys(expected)) {
    assert.ok(Math.abs(actual[key] - expected[key]) <= tolerance, `${label} ${key}: ${actual[key]} vs ${expected[key]}`);
  }
}

describe('the edit stage under a real mouse', () => {
  it('draws a free crop, shows its chip and outline, and a drag under 0.02 adds nothing', async () => {
    await start();
    await addImages([[400, 200]]);
    await probe((p) => p.setMode('single'));
    await waitPreview();
    const box = await imageBox();
    assert.ok(box.width > 700, `image box ${box.width} wide`);

    await dragOnImage([0.3, 0.3], [0.31, 0.5]);
    assert.equal(await readEdit(), null);
    assert.equal(await page.locator('.region-rect').count(), 0);

    await dragOnImage([0.6, 0.7], [0.1, 0.2]);
    near((await readEdit()).crop, { x: 0.1, y: 0.2, width: 0.5, height: 0.5 }, 0.005, 'reverse drag');
    assert.equal(await page.locator('button.chip').textContent(), '已裁剪 ✕');
    await page.screenshot({ path: join(shots, 'crop-drawn.png') });
    await waitPreview();
    // The preview now shows the cropped image; the crop's outline covers all of it.
    const outline = await page.locator('.region-rect.crop').boundingBox();
    const shown = await imageBox();
    near(outline, { x: shown.x, y: shown.y, width: shown.width, height: shown.height }, 1.5, 'outline');
    assert.equal(await page.locator('.canvas-meta').textContent(), await page.locator('.canvas-meta').textContent());
    assert.match(await page.locator('.canvas-meta').textContent(), /实时 200×100/);
    await page.screenshot({ path: join(shots, 'crop-previewed.png') });

    await page.click('button.chip');
    assert.equal(await readEdit(), null);
  });

  it('locks the ratio in image pixels and composes a crop drawn on the cropped view', async () => {
    await start();
    await addImages([[2000, 1000]]);
    await probe((p) => p.setMode('single'));
    await page.selectOption('.canvas-tools select', '1');
    await imageBox();
    await dragOnImage([0.1, 0.1], [0.4, 0.2]);
    const crop = (await readEdit()).crop;
    near(crop, { x: 0.1, y: 0.1, width: 0.3, height: 0.6 }, 0.003, 'ratio 1');
    await waitPreview();
    assert.match(await page.locator('.canvas-meta').textContent(), /实时 600×600/);

    // Free again, on the 600×600 preview: the upper left quarter of what is shown.
    await page.selectOption('.canvas-tools select', 'free');
    await dragOnImage([0, 0], [0.5, 0.5]);
    near((await readEdit()).crop, { x: 0.1, y: 0.1, width: 0.15, height: 0.3 }, 0.003, 'composed');
    await waitPreview();
    assert.match(await page.locator('.canvas-meta').textContent(), /实时 300×300/);
  });

  it('appends mosaic regions with the record kept and counts them in the chip; clear marks drops both', async () => {
    await start();
    await addImages([[400, 300]]);
    await probe((p) => p.setMode('single'));
    // Ratio chosen under the crop tool; the mosaic tool still draws free rectangles.
    await page.selectOption('.canvas-tools select', '1');
    await page.click('.canvas-tools .seg button:has-text("打码")');
    await page.fill('#mosaic-pixel', '40');
    await dragOnImage([0.1, 0.1], [0.3, 0.2]);
    await dragOnImage([0.5, 0.5], [0.9, 0.6]);
    const mosaic = (await readEdit()).mosaic;
    assert.equal(mosaic.mode, 'pixelate');
    assert.equal(mosaic.pixelSize, 40);
    assert.equal(mosaic.regions.length, 2);
    near(mosaic.regions[0], { x: 0.1, y: 0.1, width: 0.2, height: 0.1 }, 0.005, 'first region');
    assert.equal(await page.locator('button.chip').textContent(), '已打码 2 块 ✕');
    assert.equal(await page.locator('.region-rect.mosaic').count(), 2);
    assert.equal(await page.locator('#panel label:has-text("已框选")').textContent(), '已框选 2 块');
    await waitPreview();
    await page.screenshot({ path: join(shots, 'mosaic.png') });

    await page.click('button.icon:has-text("清除标记")');
    assert.equal(await readEdit(), null);
    assert.equal(await page.locator('button.chip').count(), 0);
  });

  it('moves the watermark to the press and along the drag; without one a press does nothing', async () => {
    await start();
    await addImages([[800, 400]]);
    await probe((p) => p.setMode('single'));
    await page.click('.canvas-tools .seg button:has-text("水印")');
    await imageBox();
    assert.equal(await page.locator('.wm-empty-hint').textContent(), '在右侧面板点击「添加可移动水印」');
    await dragOnImage([0.2, 0.2], [0.4, 0.4]);
    assert.equal(await readEdit(), null);

    await page.click('#panel button:has-text("添加可移动水印")');
    const handle = page.locator('.wm-handle');
    assert.equal(await handle.textContent(), '@水印');
    const box = await imageBox();
    const centre = async () => {
      const b = await handle.boundingBox();
      return { x: (b.x + b.width / 2 - box.x) / box.width, y: (b.y + b.height / 2 - box.y) / box.height };
    };
    near(await centre(), { x: 0.5, y: 0.5 }, 0.01, 'added');

    await page.mouse.move(box.x + 0.2 * box.width, box.y + 0.3 * box.height);
    await page.mouse.down();
    near(await readEdit().then((e) => e.watermark), { x: 0.2, y: 0.3 }, 0.003, 'jumped');
    await page.mouse.move(box.x + 0.7 * box.width, box.y + 0.8 * box.height, { steps: 10 });
    near(await readEdit().then((e) => e.watermark), { x: 0.7, y: 0.8 }, 0.003, 'followed');
    near(await centre(), { x: 0.7, y: 0.8 }, 0.01, 'handle');
    await page.mouse.up();
    // Released: further moves leave it.
    await page.mouse.move(box.x + 0.1 * box.width, box.y + 0.1 * box.height, { steps: 3 });
    near(await readEdit().then((e) => e.watermark), { x: 0.7, y: 0.8 }, 0.003, 'released');
    // 48 px on an 800 px wide image shown about 800 px wide.
    const font = await handle.evaluate((e) => Number.parseFloat(e.style.fontSize));
    assert.ok(Math.abs(font - (48 * box.width) / 800) < 0.01, `font ${font}`);
    await waitPreview();
    await page.screenshot({ path: join(shots, 'watermark.png') });
  });
});

describe('the compare view', () => {
  it('follows the pointer on the slider and keeps its place across files', async () => {
    await start();
    await addImages([[300, 200], [200, 300]]);
    assert.equal(await page.locator('.compare-chip:not(.before):not(.after)').textContent(), '当前未修改任何参数,先在右侧设置水印/调色/尺寸等,再拖动对比');
    await page.waitForSelector('.compare-handle');
    const view = await page.locator('.compare').boundingBox();
    const handle = await page.locator('.compare-handle').boundingBox();
    near({ x: handle.x - view.x }, { x: view.width * 0.5 - 1 }, 2, 'start');
    await page.mouse.move(handle.x + 1, view.y + view.height / 2);
    await page.mouse.down();
    await page.mouse.move(view.x + view.width * 0.25, view.y + 10, { steps: 6 });
    await page.mouse.up();
    const left = () => page.locator('.compare-handle').evaluate((e) => Number.parseFloat(e.style.left));
    assert.ok(Math.abs((await left()) - 25) < 0.5, `left ${await left()}`);
    const clip = await page.locator('.compare-before').evaluate((e) => e.style.clipPath);
    assert.match(clip, /^inset\(0(px)? 7[45](\.\d+)?% 0(px)? 0(px)?\)$/);
    // Past the view's edge: clamped.
    await page.mouse.move(handle.x - view.width / 4 + 1, view.y + 10);
    await page.mouse.down();
    await page.mouse.move(view.x - 100, view.y + 10, { steps: 4 });
    await page.mouse.up();
    assert.equal(await left(), 0);
    await page.mouse.move(view.x + 1, view.y + view.height / 2);
    await page.mouse.down();
    await page.mouse.move(view.x + view.width * 0.6, view.y + 20, { steps: 4 });
    await page.mouse.up();
    await probe((p) => p.set({ selectedIndex: 1 }));
    await waitPreview();
    assert.ok(Math.abs((await left()) - 60) < 0.5);
    await page.screenshot({ path: join(shots, 'compare.png') });
  });

  it('shows the empty texts without a file and the compare hint before anything rendered', async () => {
    await start();
    assert.equal(await page.locator('.compare-empty').innerText(), '拖入图片开始处理\n图片像素数据永不离开设备');
    assert.equal(await page.locator('.compare-chip').count(), 1);
    assert.equal(await page.locator('.compare-chip').textContent(), '当前未修改任何参数,先在右侧设置水印/调色/尺寸等,再拖动对比');
    await addImages([[100, 100]]);
    assert.equal(await page.locator('.compare-empty').textContent(), '处理完成后,这里可以左右滑动对比前后效果');
  });
});

describe('the live preview through the real engine', () => {
  it('keeps the good image and shows the failure, then clears it; emptying the queue clears at once', async () => {
    await start();
    await addImages([[320, 240]]);
    await waitPreview();
    const goodSrc = await page.locator('.compare > img').getAttribute('src');
    // A tiled logo watermark without a logo: the pipeline reports the missing logo.
    await probe((p) => p.set({ options: { ...p.state().options, watermark: { kind: 'image', layout: 'tile', image: null } } }));
    await page.waitForSelector('.rendering-hint:has-text("⚠")');
    const warning = await page.locator('.rendering-hint').textContent();
    assert.ok(warning.startsWith('⚠ ') && warning.length > 3, warning);
    assert.equal(await page.locator('.compare > img').getAttribute('src'), goodSrc);
    await page.screenshot({ path: join(shots, 'render-failed.png') });

    await probe((p) => p.set({ options: { ...p.state().options, watermark: undefined, transform: { rotate: 90 } } }));
    await page.waitForFunction((src) => document.querySelector('.compare > img')?.getAttribute('src') !== src, goodSrc);
    await waitIdle();
    assert.equal(await page.locator('.rendering-hint').count(), 0);
    assert.match(await page.locator('.canvas-meta').textContent(), /实时 240×320/);

    await probe((p) => p.set({ options: { ...p.state().options, transform: { rotate: 180 } } }));
    await page.waitForTimeout(300);
    await probe((p) => p.clearQueue());
    assert.equal(await page.locator('.compare > img').count(), 0);
    assert.equal(await page.locator('.rendering-hint').count(), 0);
    assert.equal(await page.locator('.canvas-meta').textContent(), '');
    await page.waitForTimeout(800);
    assert.equal(await page.locator('.compare > img').count(), 0);
    assert.equal(await page.evaluate(() => globalThis.liveUrls.size), 0);
  });

  it('previews a HEIC photo through the converter, and again after a change', async () => {
    await start();
    const { opaque, corrupt } = heicFixtures();
    await probe(
      (p, { opaque, corrupt }) => {
        const file = (b64, name) => new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name, { type: '' });
        p.addFiles([file(opaque, 'photo.HEIC'), file(corrupt, 'broken.heic')]);
      },
      { opaque, corrupt },
    );
    await waitPreview();
    assert.match(await page.locator('.canvas-meta').textContent(), /实时 40×30/);
    // The web view cannot show HEIC itself: the before layer shows the converted photo.
    await page.waitForFunction(() => document.querySelector('.compare-before img')?.naturalWidth === 40);
    await probe((p) => p.set({ options: { ...p.state().options, transform: { rotate: 90 } } }));
    await page.waitForFunction(() => document.querySelector('.canvas-meta')?.textContent.includes('实时 30×40'));
    // A HEIC that does not convert: the run job's text, the last good image kept.
    await probe((p) => p.set({ selectedIndex: 1 }));
    await page.waitForSelector('.rendering-hint:has-text("⚠")');
    assert.equal(await page.locator('.rendering-hint').textContent(), '⚠ HEIC 解码失败,请改用 JPG/PNG');
    assert.match(await page.locator('.canvas-meta').textContent(), /实时 30×40/);
  });

  it('holds at most one preview URL and revokes every URL when the canvas goes away', async () => {
    await start();
    await addImages([[200, 100], [100, 200]]);
    await waitPreview();
    for (const rotate of [90, 180, 270]) {
      await probe((p, rotate) => p.set({ options: { ...p.state().options, transform: { rotate } } }), rotate);
      await page.waitForTimeout(120);
    }
    await probe((p) => p.set({ selectedIndex: 1 }));
    await waitPreview();
    // The source, and the preview.
    assert.equal(await page.evaluate(() => globalThis.liveUrls.size), 2);
    await probe((p) => p.unmount());
    assert.equal(await page.evaluate(() => globalThis.liveUrls.size), 0);
  });

  it('replacing the logo by one of the same size and time starts no render', async () => {
    await start();
    await addImages([[200, 200]]);
    await probe((p) => p.setMode('single'));
    await page.click('.canvas-tools .seg button:has-text("水印")');
    await page.click('#panel button:has-text("添加可移动水印")');
    await page.click('#panel button:has-text("图片 logo")');
    const logo = (bytes) => ({ name: 'logo.png', mimeType: 'image/png', buffer: Buffer.from(bytes) });
    await page.setInputFiles('#swm-logo', logo('aaaa'));
    await waitPreview();
    const shown = await page.locator('.region-stage > img').getAttribute('src');
    // Same size; the chooser stamps the same modification time only for the same file,
    // so the replacement is made in the page with the first one's time.
    await probe((p) => {
      const edit = p.state().edits.get(0);
      const first = edit.watermark.image;
      const again = new File(['bbbb'], 'other.png', { type: 'image/png', lastModified: first.lastModified });
      p.setEdit({ ...edit, watermark: { ...edit.watermark, image: again } });
    });
    assert.equal(await page.locator('.rendering-hint').count(), 0);
    await page.waitForTimeout(400);
    assert.equal(await page.locator('.rendering-hint').count(), 0);
    assert.equal(await page.locator('.region-stage > img').getAttribute('src'), shown);
    assert.equal(harness.pageErrors.length, 0, harness.pageErrors.join('\n'));
  });
});
