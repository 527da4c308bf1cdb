// A user's whole journey in the real program: photos dragged in, options set in the panels,
// a run, a refinement on the canvas, a stitch, a save to a folder, a recipe that outlives a
// restart. Every output is read back by independent tools.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, launch, repoRoot } from './shell.mjs';
import { answerFolderDialog } from './native.mjs';
import { makePhotoSet } from './journey/photos.mjs';
import { centreOf, chooseOption, click, drag, setRange, typeInto, until } from './journey/ui.mjs';
import { expectedSize, grayness, identify, imageDifference, hasMetadata, neighbourDifference, regionDifference, unzipTo, waitForDownload } from './journey/outputs.mjs';

const shots = join(repoRoot, 'build', 'e2e', 'journey');
let home;
let app;
let photos;
let downloads;
let work;
let plainRun; // the first run's outputs without a watermark

const shot = (name) => app.page.screenshot({ path: join(shots, `${name}.png`) });
const text = (selector) => app.page.evaluate((s) => document.querySelector(s)?.textContent ?? null, selector);
const texts = (selector) => app.page.$$eval(selector, (els) => els.map((e) => e.textContent));

/** Clicks a sidebar tab by its text. */
const openTab = (label) => click(app.page, '.tabs [role="tab"]', label);

/** Presses the run button and waits for the run to end; returns the progress widths seen on the way. */
async function runAndWatch() {
  await app.page.evaluate(() => {
    window.journeyProgress = [];
    const seen = () => {
      const bar = document.querySelector('.progress-bar > *');
      if (bar) window.journeyProgress.push(bar.style.width);
    };
    window.journeyObserver = new MutationObserver(seen);
    window.journeyObserver.observe(document.body, { subtree: true, childList: true, attributes: true });
  });
  await click(app.page, '.pane-foot button.primary');
  await until(app.page, () => document.querySelector('.progress-bar') !== null, undefined, 30000).catch(() => {});
  await until(app.page, () => document.querySelector('.progress-bar') === null && document.querySelector('[data-pane="rail"] .results') !== null);
  return app.page.evaluate(() => {
    window.journeyObserver.disconnect();
    return window.journeyProgress;
  });
}

/** Expands the batch results list when it is collapsed. */
async function expandResults() {
  const toggle = await app.page.evaluate(() => document.querySelector('[data-pane="rail"] .results button.link')?.textContent ?? null);
  if (toggle && toggle.startsWith('展开')) await click(app.page, '[data-pane="rail"] .results button.link');
}

/** Downloads the batch report as a ZIP through its button and unpacks it into a fresh folder. */
async function downloadZip(label) {
  const before = new Set(readdirSync(downloads));
  await click(app.page, '[data-pane="rail"] .results-head button');
  const zip = await waitForDownload(downloads, before, (n) => /^quorvane-\d+\.zip$/.test(n));
  execFileSync('unzip', ['-tq', zip]);
  return { zip, dir: unzipTo(zip, join(work, label)) };
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  home = freshHome();
  downloads = join(home.home, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  work = join(home.home, 'work');
  photos = makePhotoSet(join(home.home, 'Pictures', 'holiday'));
  app = await launch(home);
  await until(app.page, () => document.querySelector('.dropzone') !== null, undefined, 30000);
  await widen();
});

/** The user makes the window larger, as on a desktop screen: the three panes stand side by side. */
async function widen() {
  execFileSync('xdotool', ['windowsize', '--sync', app.windowId, '1600', '1000']);
  await until(app.page, () => innerWidth >= 1500, undefined, 10000);
}

after(async () => {
  if (app) await app.close();
  home?.remove();
});

describe('a user\'s journey through the real program', { timeout: 600000 }, () => {
  it('batch: 20 dragged photos become 18 upright, grayscale, watermarked, renamed JPEGs with icons; 2 errors', async () => {
    const [x, y] = await centreOf(app.page, '.dropzone');
    const ratio = await app.page.evaluate(() => devicePixelRatio);
    execFileSync('python3', [join(repoRoot, 'tests/e2e/drag-file.py'), app.windowId, String(Math.round(x * ratio)), String(Math.round(y * ratio)), ...photos.map((p) => p.path)]);
    await until(app.page, (n) => document.querySelectorAll('.file-list > li').length === n, photos.length, 30000);
    assert.deepEqual(await texts('.file-list .file-name'), photos.map((p) => p.name));

    // Export: JPEG at 80 %, long edge 1080, icon file, sequence rename "trip-".
    await click(app.page, '.seg-col button', 'JPG');
    await setRange(app.page, '#quality', 80);
    await chooseOption(app.page, '#resize', 'l1080');
    await click(app.page, '.field.checks label', 'favicon');
    await chooseOption(app.page, '.panel select:not(#resize)', 'sequence');
    await typeInto(app.page, '#rename-prefix', 'trip-');
    assert.equal(await app.page.$eval('#quality', (el) => el.value), '80');
    // Transform: a quarter turn clockwise.
    await openTab('变形');
    await click(app.page, '.seg-col button', '90°');
    // Colour: the black-and-white preset.
    await openTab('调色');
    await click(app.page, '.seg-col button', '黑白');
    // A tiled text watermark.
    await openTab('平铺水印');
    await click(app.page, '.seg-col button', '文字');
    await typeInto(app.page, '#wm-text', 'VELMORA TRIP');
    await shot('1-batch-options');

    const widths = await runAndWatch();
    assert.ok(widths.includes('100%'), `the bar reached the end: ${widths.join(' ')}`);
    await shot('1-batch-results');
    assert.equal(await text('[data-pane="rail"] .results-head h3'), '处理结果(18 张成功,2 张失败)');
    const errors = await texts('[data-pane="rail"] .errors p');
    assert.equal(errors.length, 2);
    assert.match(errors[0], /^⚠ broken\.jpg:\S/);
    assert.match(errors[1], /^⚠ notes\.jpg:\S/);
    await expandResults();
    const rows = await texts('[data-pane="rail"] .results-list .file-name');
    const good = photos.filter((p) => p.good);
    // Numbered by position in the run; the two bad files keep theirs.
    const expectedNames = photos.flatMap((p, i) => (p.good ? [`trip-${String(i + 1).padStart(3, '0')}.jpg`] : []));
    assert.deepEqual(rows, expectedNames);

    const { dir: withMark } = await downloadZip('with-watermark');
    assert.deepEqual(readdirSync(withMark).sort(), [...expectedNames].sort());

    // Every icon button downloads its icon file under the renamed name.
    const icoButtons = await texts('[data-pane="rail"] .results-list li button:first-of-type');
    assert.deepEqual(icoButtons, expectedNames.map((n) => n.replace(/\.jpg$/, '.ico')));
    for (const name of icoButtons) {
      const before = new Set(readdirSync(downloads));
      await click(app.page, '[data-pane="rail"] .results-list li button', name);
      const ico = await waitForDownload(downloads, before, (n) => n === name);
      const sizes = identify(ico).map((f) => `${f.width}x${f.height}`);
      assert.deepEqual(sizes, ['16x16', '32x32', '48x48', '256x256'], name);
    }

    // The same run without the watermark: the reference for uprightness, and the proof that the mark is drawn.
    await click(app.page, '.seg-col button', '关闭');
    await runAndWatch();
    await expandResults();
    const { dir: plain } = await downloadZip('without-watermark');
    plainRun = plain;
    good.forEach((photo, k) => {
      const name = expectedNames[k];
      const [info] = identify(join(withMark, name));
      assert.equal(info.format, 'JPEG', name);
      assert.deepEqual({ width: info.width, height: info.height }, expectedSize(photo.upright, 90, 1080), name);
      assert.ok(grayness(join(withMark, name)) < 0.02, `${name} is grayscale`);
      assert.equal(hasMetadata(join(withMark, name)), false, `${name} carries no EXIF or GPS`);
      assert.ok(imageDifference(join(withMark, name), join(plain, name)) > 0.004, `${name} shows the watermark`);
      // Upright: the output matches ImageMagick's own auto-oriented, turned, resized, gray picture.
      assert.ok(imageDifference(join(plain, name), photo.path, { reference: true, width: info.width, height: info.height }) < 0.06, `${name} is upright`);
    });
  });

  it('refine: a 16:9 crop, two mosaic regions and a movable watermark in a corner reach that file only', async () => {
    try {
      await refine();
    } catch (error) {
      await shot('2-refine-failed');
      throw error;
    }
  });

  /** Waits until the live preview has rendered the latest change and the stage stands still. */
  async function settled() {
    let last = '';
    for (let calm = 0; calm < 3; ) {
      await sleep(350);
      const now = await app.page.evaluate(() => {
        const img = document.querySelector('.region-stage img, .compare img');
        const busy = document.querySelector('.rendering-hint') !== null;
        return busy || !img?.complete ? 'busy' : `${img.src} ${img.naturalWidth}x${img.naturalHeight}`;
      });
      calm = now !== 'busy' && now === last ? calm + 1 : 0;
      last = now;
    }
  }

  async function refine() {
    // The batch watermark back on for the other files.
    await click(app.page, '.seg-col button', '文字');
    await typeInto(app.page, '#wm-text', 'TILED');
    await click(app.page, '.file-list > li', 'IMG_0002.jpg');
    await click(app.page, '.mode-switch button', '单张精修');
    await chooseOption(app.page, '.canvas-tools select', '1.7778');
    const stage = async () =>
      app.page.$eval('.image-box', (el) => {
        el.scrollIntoView({ block: 'center', inline: 'center' });
        const b = el.getBoundingClientRect();
        return { x: b.x, y: b.y, width: b.width, height: b.height };
      });
    // The stage is measured once its picture has loaded and the box stands still.
    await until(app.page, () => document.querySelector('.region-stage img') !== null);
    await settled();
    const previewBefore = await app.page.$eval('.region-stage img', (img) => img.src);
    let box = await stage();
    const at = (fx, fy) => [box.x + box.width * fx, box.y + box.height * fy];
    await drag(app.page, at(0.1, 0.1), at(0.9, 0.5));
    await until(app.page, () => document.querySelector('.file-list > li.selected .file-badge')?.textContent.includes('✂'));

    await openTab('打码');
    await settled();
    box = await stage();
    await drag(app.page, at(0.05, 0.1), at(0.3, 0.4));
    await drag(app.page, at(0.6, 0.55), at(0.85, 0.85));
    await until(app.page, () => document.querySelectorAll('.region-rect.mosaic').length === 2);

    await openTab('移动水印');
    await click(app.page, '.panel button', '添加可移动水印');
    await until(app.page, () => document.querySelector('.wm-handle') !== null);
    await settled();
    const handle = await centreOf(app.page, '.wm-handle');
    box = await stage();
    await drag(app.page, handle, at(0.88, 0.9));
    await until(app.page, () => document.querySelector('.file-list > li.selected .file-badge')?.textContent === '✂▦💧');
    // The live preview renders the refined picture within a moment of the last change.
    await settled();
    await shot('2-refine');

    const previewAfter = await app.page.$eval('.region-stage img', (img) => img.src);
    assert.notEqual(previewAfter, previewBefore, 'the live preview shows the refined picture');

    await click(app.page, '.mode-switch button', '批量处理');
    await runAndWatch();
    await expandResults();
    const { dir } = await downloadZip('refined');
    const refined = join(dir, 'trip-002.jpg');
    const [info] = identify(refined);
    // 16:9 as drawn (or 9:16 where the quarter turn comes after the crop).
    const long = Math.max(info.width, info.height);
    const short = Math.min(info.width, info.height);
    assert.ok(Math.abs(short * (16 / 9) - long) <= 1.5, `16:9 within a pixel: ${info.width}×${info.height}`);
    const region = (fx, fy, fw, fh) => ({ x: Math.round(info.width * fx), y: Math.round(info.height * fy), width: Math.round(info.width * fw), height: Math.round(info.height * fh) });
    // Pixelated areas are flat between block edges; the rest of the photo is not.
    const flatInside = neighbourDifference(refined, region(0.08, 0.14, 0.18, 0.22));
    const flatOutside = neighbourDifference(refined, region(0.35, 0.45, 0.18, 0.08));
    assert.ok(flatInside < flatOutside * 0.35, `mosaic ${flatInside} vs photo ${flatOutside}`);
    assert.ok(neighbourDifference(refined, region(0.63, 0.58, 0.2, 0.24)) < flatOutside * 0.35, 'second mosaic region');
    // The other files keep the tiled batch watermark.
    assert.ok(imageDifference(join(dir, 'trip-003.jpg'), join(plainRun, 'trip-003.jpg')) > 0.004, 'trip-003 keeps the tiled watermark');

    // Without the movable watermark (and with the tiled one off, which would take its place)
    // the same file differs only in the corner where the mark was dragged.
    await openTab('平铺水印');
    await click(app.page, '.seg-col button', '关闭');
    await click(app.page, '.mode-switch button', '单张精修');
    await openTab('移动水印');
    await click(app.page, '.panel button', '移除水印');
    await click(app.page, '.mode-switch button', '批量处理');
    await runAndWatch();
    const { dir: unmarked } = await downloadZip('refined-unmarked');
    const corner = regionDifference(refined, join(unmarked, 'trip-002.jpg'), region(0.7, 0.8, 0.3, 0.2));
    const rest = regionDifference(refined, join(unmarked, 'trip-002.jpg'), region(0, 0, 1, 0.7));
    assert.ok(corner > 0.01 && corner > rest * 8, `watermark in the corner: ${corner} there, ${rest} elsewhere`);
  }

  it('stitch: three photos stacked vertically, the size the layout gives, downloaded', async () => {
    await click(app.page, '[data-pane="rail"] .pane-head button.icon');
    const three = photos.filter((p) => p.good).slice(12, 15);
    const [x, y] = await centreOf(app.page, '.dropzone');
    execFileSync('python3', [join(repoRoot, 'tests/e2e/drag-file.py'), app.windowId, String(Math.round(x)), String(Math.round(y)), ...three.map((p) => p.path)]);
    await until(app.page, () => document.querySelectorAll('.file-list > li').length === 3, undefined, 30000);
    await openTab('导出');
    await click(app.page, '.seg-col button', '纵向拼接');
    await until(app.page, () => document.querySelector('[data-pane="canvas"] .results') !== null);
    await shot('3-stitch');
    const before = new Set(readdirSync(downloads));
    await click(app.page, '[data-pane="canvas"] .results-list li button', '下载');
    const file = await waitForDownload(downloads, before, (n) => n.startsWith('stitched-3'));
    const [info] = identify(file);
    // Vertical: every photo at the narrowest one's width, keeping its aspect, 8-pixel gaps.
    const common = Math.min(...three.map((p) => p.upright.width));
    const height = three.reduce((sum, p) => sum + Math.floor((p.upright.height * common) / p.upright.width + 0.5), 0) + 8 * 2;
    assert.deepEqual({ width: info.width, height: info.height }, { width: common, height });
  });

  it('save all: every result lands in the chosen folder with the bytes of its download; saved again, beside the first', async () => {
    await click(app.page, '[data-pane="canvas"] .pane-head button.icon');
    await runAndWatch();
    const { dir } = await downloadZip('for-save');
    const target = join(home.home, 'Exports');
    mkdirSync(target);
    for (let round = 0; round < 2; round++) {
      await click(app.page, '.pane-foot button', '保存全部到文件夹');
      await answerFolderDialog('选择保存位置', target);
      // The button reads "保存中…" from the click until the last file is written.
      await until(app.page, () => [...document.querySelectorAll('.pane-foot button')].some((b) => b.textContent.startsWith('💾')));
      await until(app.page, () => document.querySelector('.pane-foot .progress-current') !== null);
      const downloaded = readdirSync(dir).sort();
      const again = ` (${round})`;
      const names = downloaded.map((name) => (round === 0 ? name : name.replace(/(\.[^.]+)$/, `${again}$1`)));
      const renamed = round === 0 ? '' : `,${downloaded.length} 个因文件夹里已有同名文件而另取了名字`;
      assert.equal(await text('.pane-foot .progress-current'), `已保存到 ${target}${renamed}`);
      for (const [i, name] of names.entries()) assert.ok(readFileSync(join(target, name)).equals(readFileSync(join(dir, downloaded[i]))), name);
      assert.equal(readdirSync(target).length, downloaded.length * (round + 1));
    }
  });

  it('recipes and language outlive a restart; loading a recipe restores every option', async () => {
    await openTab('导出');
    await chooseOption(app.page, '#resize', 'l750');
    await openTab('平铺水印');
    await click(app.page, '.seg-col button', '文字');
    await typeInto(app.page, '#wm-text', 'SHOP');
    await openTab('配方');
    await typeInto(app.page, '#recipe-name', '网店主图');
    await click(app.page, '.panel button', '保存');
    await until(app.page, () => [...document.querySelectorAll('.recipe-list .file-item')].some((li) => li.textContent.includes('网店主图')));
    await click(app.page, '.lang-switch button', 'EN');
    await until(app.page, () => document.querySelector('[data-pane="rail"] h2').textContent === 'Files');
    // A clean close writes local storage out, even right after a change.
    const exit = await app.close();
    assert.equal(exit.code, 0, exit.stderr);
    app = await launch(home);
    await until(app.page, () => document.querySelector('.dropzone') !== null, undefined, 30000);
    await widen();
    assert.equal(await text('[data-pane="rail"] h2'), 'Files');
    await openTab('Recipes');
    await click(app.page, '.recipe-list .file-item button', 'Load');
    await openTab('Export');
    assert.equal(await app.page.$eval('#resize', (el) => el.value), 'l750');
    assert.equal(await app.page.$eval('#quality', (el) => el.value), '80');
    assert.equal(await text('.seg-col button.active'), 'JPG');
    await openTab('Transform');
    assert.equal(await text('.seg-col button.active'), '90°');
    await openTab('Color');
    assert.equal(await text('.seg-col button.active'), 'B&W');
    await openTab('Watermark');
    assert.equal(await app.page.$eval('#wm-text', (el) => el.value), 'SHOP');
    await shot('5-recipe-restored');
  });
});
