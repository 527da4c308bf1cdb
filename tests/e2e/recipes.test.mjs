// Recipes in the real program: one with an image watermark survives a restart, and a full
// local storage refuses a save without losing the recipes stored before, and the panel says so.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from './shell.mjs';
import { clickOn } from './pointer.mjs';

function makeImages(dir) {
  mkdirSync(dir, { recursive: true });
  const logo = join(dir, 'logo.png');
  // A transparent PNG logo with a solid red square in its middle.
  execFileSync('convert', ['-size', '64x64', 'xc:none', '-fill', '#ff0000', '-draw', 'rectangle 16,16 47,47', logo]);
  const photos = [1, 2].map((i) => {
    const path = join(dir, `photo-${i}.png`);
    execFileSync('convert', ['-size', '200x120', 'xc:#2050c0', path]);
    return path;
  });
  return { logo, photos };
}

const clickButton = (page, text) => clickOn(page, 'button', text);
const openTab = (page, text) => clickOn(page, '.tabs button', text);
const isActive = (page, text) => page.evaluate((text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text)?.classList.contains('active'), text);
const textsOf = (page, selector) => page.evaluate((selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent), selector);
const nameField = (page) => page.evaluate(() => document.getElementById('recipe-name').value);
const alertLines = (page) => textsOf(page, 'fieldset.recipes [role="alert"] p');
const storageFull = (name) => `⚠ 配方「${name}」未保存:本地存储已满。换一张更小的水印图片,或删除不用的配方,可腾出空间。`;

/** A logo of noise in the home's images, which does not compress: about width × height × 3 bytes. */
function noiseLogo(home, width, height) {
  const dir = join(home.home, 'images');
  mkdirSync(dir, { recursive: true });
  const path = join(dir, 'noise.png');
  execFileSync('convert', ['-seed', '3', '-size', `${width}x${height}`, 'xc:', '+noise', 'Random', '-alpha', 'off', '-depth', '8', path]);
  return { path, size: readFileSync(path).length };
}

/** Types into the recipe name field as a person would: click, select all, type. */
async function typeName(page, name) {
  await clickOn(page, '#recipe-name');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(name);
}

/** Every worker request's options the page posts from now on, kept for the test to read. */
function captureWorkerRequests(page) {
  return page.evaluate(() => {
    window.capturedOptions = [];
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, ...rest) {
      if (message && typeof message === 'object' && 'options' in message) window.capturedOptions.push({ fileName: message.file?.name, options: message.options });
      return post.call(this, message, ...rest);
    };
  });
}

test('a recipe with an image watermark survives a restart and the next run uses it', { timeout: 300_000 }, async () => {
  const home = freshHome();
  const images = makeImages(join(home.home, 'images'));
  const logoBytes = readFileSync(images.logo);
  let brightness;
  try {
    const first = await launch(home);
    try {
      const page = first.page;
      await openTab(page, '导出');
      await clickButton(page, 'JPG');
      await openTab(page, '变形');
      await clickButton(page, '90°');
      await openTab(page, '调色');
      // A click on the slider's track moves it under the pointer; the arrow keys then step it.
      await clickOn(page, '#adj-brightness');
      for (let i = 0; i < 7; i++) await page.keyboard.press('ArrowRight');
      brightness = Number(await page.evaluate(() => document.getElementById('adj-brightness').value));
      assert.notEqual(brightness, 100);
      await openTab(page, '平铺水印');
      await clickButton(page, '图片 logo');
      await page.setInputFiles('#wm-logo', images.logo);
      await page.waitForFunction(() => ![...document.querySelectorAll('.field-hint')].some((p) => p.textContent.startsWith('尚未选择水印图片')));
      await openTab(page, '配方');
      await typeName(page, ' 店铺主图 ');
      await clickButton(page, '保存当前参数');
      await page.waitForFunction(() => document.querySelector('.recipe-list .file-name')?.textContent === '店铺主图');
      assert.equal(await nameField(page), '');
    } finally {
      assert.equal((await first.close()).code, 0);
    }

    const second = await launch(home);
    try {
      const page = second.page;
      await openTab(page, '配方');
      assert.deepEqual(await textsOf(page, '.recipe-list .file-name'), ['店铺主图']);
      assert.equal(await isActive(page, 'JPG'), undefined, 'the export panel is not shown');
      await clickOn(page, '.recipe-list li.file-item button', '载入');

      // Every panel shows the loaded options at once.
      await openTab(page, '导出');
      assert.equal(await isActive(page, 'JPG'), true);
      assert.equal(await isActive(page, 'WebP'), false);
      await openTab(page, '变形');
      assert.equal(await isActive(page, '90°'), true);
      await openTab(page, '调色');
      assert.equal(Number(await page.evaluate(() => document.getElementById('adj-brightness').value)), brightness);
      await openTab(page, '平铺水印');
      assert.equal(await isActive(page, '图片 logo'), true);
      assert.deepEqual((await textsOf(page, '.field-hint')).filter((t) => t.startsWith('尚未选择水印图片')), [], 'the logo is there');

      // The next run hands the workers the loaded options, the logo with its bytes and type.
      await captureWorkerRequests(page);
      await page.setInputFiles('.dropzone input[type="file"]', images.photos);
      await page.waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .pane-body .file-item').length === 2);
      await clickButton(page, '⚡ 开始处理(2 张)');
      await page.waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .pane-foot .results li.file-item').length === 2);
      const sent = await page.evaluate(async () => {
        const bytesOf = async (blob) => btoa(String.fromCharCode(...new Uint8Array(await blob.arrayBuffer())));
        return Promise.all(
          window.capturedOptions.map(async ({ fileName, options }) => ({
            fileName,
            format: options.output.format,
            rotate: options.transform?.rotate,
            brightness: options.adjust?.brightness,
            kind: options.watermark?.kind,
            logoType: options.watermark?.image?.type,
            logo: options.watermark?.image ? await bytesOf(options.watermark.image) : null,
          })),
        );
      });
      // The batch's two files, and the live preview of the selected one, which renders in a worker too.
      assert.deepEqual([...new Set(sent.map((request) => request.fileName))].sort(), ['photo-1.png', 'photo-2.png']);
      for (const request of sent) {
        assert.deepEqual(
          { ...request, fileName: undefined, logo: undefined },
          { format: 'image/jpeg', rotate: 90, brightness, kind: 'image', logoType: 'image/png', fileName: undefined, logo: undefined },
        );
        assert.equal(request.logo, logoBytes.toString('base64'), 'the same bytes as the logo file');
      }
      const names = await textsOf(page, '[data-pane="rail"] .results .file-name');
      assert.deepEqual(names, ['photo-1.jpg', 'photo-2.jpg']);
      // Turned a quarter: the 200×120 photos come out 120×200.
      assert.deepEqual((await textsOf(page, '[data-pane="rail"] .results .file-meta')).filter((t) => t.includes('×')), ['120×200', '120×200']);
      await page.screenshot({ path: join(repoRoot, 'build', 'screenshots', 'recipes-after-restart.png') });
    } finally {
      assert.equal((await second.close()).code, 0);
    }
  } finally {
    home.remove();
  }
});

/** Types `name` and saves; resolves true when the recipe was stored, false when the save was refused. */
async function saveAs(page, name) {
  await typeName(page, name);
  await clickButton(page, '保存当前参数');
  await page.waitForFunction(() => {
    const input = document.getElementById('recipe-name');
    return input.value === '' || !document.querySelector('fieldset.recipes button.primary').disabled;
  });
  return (await nameField(page)) === '';
}

test('recipes with 200 KB logos fill local storage: a refused save keeps every recipe stored before', { timeout: 600_000 }, async () => {
  const home = freshHome();
  const { path: logo, size: logoSize } = noiseLogo(home, 256, 264);
  try {
    const first = await launch(home);
    let saved = 0;
    let storedBefore;
    try {
      const page = first.page;
      await openTab(page, '平铺水印');
      await clickButton(page, '图片 logo');
      await page.setInputFiles('#wm-logo', logo);
      await openTab(page, '配方');
      const outcomes = [];
      for (let i = 0; i < 200 && outcomes.filter((o) => !o).length < 3; i++) {
        storedBefore = await page.evaluate(() => localStorage.getItem('quorvane:recipes'));
        const ok = await saveAs(page, `配方 ${i}`);
        outcomes.push(ok);
        if (!ok) {
          assert.equal(await page.evaluate(() => localStorage.getItem('quorvane:recipes')), storedBefore, 'a refused save stores nothing');
          assert.equal(await nameField(page), `配方 ${i}`, 'the name field keeps the name');
          assert.deepEqual(await alertLines(page), [storageFull(`配方 ${i}`)]);
        } else assert.deepEqual(await alertLines(page), []);
      }
      saved = outcomes.indexOf(false);
      assert.ok(saved > 0, 'some recipes fit');
      assert.deepEqual(outcomes, [...Array(saved).fill(true), false, false, false]);
      const shown = await textsOf(page, '.recipe-list .file-name');
      assert.deepEqual(shown, Array.from({ length: saved }, (_, i) => `配方 ${i}`));
      const storedLength = (await page.evaluate(() => localStorage.getItem('quorvane:recipes'))).length;
      console.log(`Qt WebEngine: ${saved} recipes with a ${logoSize}-byte logo fit; the stored list is ${storedLength} characters`);
    } finally {
      assert.equal((await first.close()).code, 0);
    }
    const second = await launch(home);
    try {
      await openTab(second.page, '配方');
      assert.equal((await textsOf(second.page, '.recipe-list .file-name')).length, saved, 'all of them after a restart');
      assert.equal(await second.page.evaluate(() => localStorage.getItem('quorvane:recipes')), storedBefore);
    } finally {
      assert.equal((await second.close()).code, 0);
    }
  } finally {
    home.remove();
  }
});

test('a third recipe with a 1.6 MB logo is refused with a line that says why; the first two stay', { timeout: 300_000 }, async () => {
  const home = freshHome();
  const { path: logo, size: logoSize } = noiseLogo(home, 730, 730);
  assert.ok(logoSize > 1_550_000 && logoSize < 1_700_000, `a logo of ${logoSize} bytes`);
  try {
    const app = await launch(home);
    try {
      const page = app.page;
      await openTab(page, '平铺水印');
      await clickButton(page, '图片 logo');
      await page.setInputFiles('#wm-logo', logo);
      await openTab(page, '配方');
      assert.deepEqual([await saveAs(page, 'R1'), await saveAs(page, 'R2')], [true, true]);
      const storedBefore = await page.evaluate(() => localStorage.getItem('quorvane:recipes'));
      assert.equal(await saveAs(page, 'R3'), false);
      assert.deepEqual(await alertLines(page), [storageFull('R3')]);
      assert.deepEqual(await textsOf(page, '.recipe-list .file-name'), ['R1', 'R2']);
      assert.equal(await page.evaluate(() => localStorage.getItem('quorvane:recipes')), storedBefore, 'a refused save stores nothing');
      await page.screenshot({ path: join(repoRoot, 'build', 'screenshots', 'recipes-refused-program.png') });
    } finally {
      assert.equal((await app.close()).code, 0);
    }
  } finally {
    home.remove();
  }
});
