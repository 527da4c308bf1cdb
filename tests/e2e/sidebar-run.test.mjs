// The sidebar's panels in the real program: settings chosen with the pointer and the keyboard
// reach the outputs saved into a folder and the icon file in the download folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from './shell.mjs';
import { answerFolderDialog, downloadFinished, savedTo, until } from './native.mjs';
import { clickOn, stepSelect, typeInto } from './pointer.mjs';

/** 1600×1200 JPEGs, black in the top-left quarter and orange elsewhere, with EXIF and GPS. */
function photos(dir, names) {
  mkdirSync(dir, { recursive: true });
  return names.map((name) => {
    const path = join(dir, name);
    execFileSync('convert', ['-size', '1600x1200', 'xc:#d04020', '-fill', '#000000', '-draw', 'rectangle 0,0 799,599', '-quality', '92', path]);
    execFileSync('exiftool', ['-q', '-overwrite_original', '-GPSLatitude=48.85', '-GPSLatitudeRef=N', '-Artist=someone', path]);
    return path;
  });
}

const value = (page, id) => page.evaluate((id) => document.getElementById(id).value, id);
const maxSaturation = (path) => Number(execFileSync('convert', [path, '-colorspace', 'HSL', '-channel', 'G', '-separate', '+channel', '-format', '%[fx:maxima]', 'info:'], { encoding: 'utf8' }));
const regionMean = (path, geometry) => Number(execFileSync('convert', [path, '-crop', geometry, '+repage', '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:'], { encoding: 'utf8' }));

test('settings chosen in the panels reach the saved outputs', { timeout: 300_000 }, async () => {
  const home = freshHome();
  const inputs = photos(join(home.home, 'in'), ['p1.jpg', 'p2.jpg']);
  const outDir = join(home.home, 'out');
  mkdirSync(outDir);
  const downloads = join(home.home, 'Downloads');
  mkdirSync(downloads);
  const app = await launch(home);
  try {
    const page = app.page;
    await page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    await page.setInputFiles('.dropzone input[type="file"]', inputs);
    await page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 2);

    await clickOn(page, 'button', 'JPG');
    // A click on the track moves the slider under the pointer; the keys then step it.
    await clickOn(page, '#quality');
    await page.keyboard.press('End');
    for (let i = 0; i < 40; i++) await page.keyboard.press('ArrowLeft');
    assert.equal(await page.evaluate(() => document.querySelector('label[for="quality"]').textContent), '质量 60%');
    await stepSelect(page, '#resize', 6);
    assert.equal(await value(page, 'resize'), 'l750');
    await clickOn(page, 'label', '同时生成 favicon(.ico)');
    await stepSelect(page, '#rename', 1);
    await typeInto(page, '#rename-prefix', 'shot-');
    await typeInto(page, '#rename-start', '5');
    await clickOn(page, '.tabs button', '变形');
    await clickOn(page, 'button', '90°');
    await clickOn(page, 'label', '水平镜像');
    await clickOn(page, '.tabs button', '调色');
    await clickOn(page, 'button', '黑白');
    await clickOn(page, '.tabs button', '平铺水印');
    await clickOn(page, 'button', '文字');
    await typeInto(page, '#wm-text', 'VELMORA');
    await clickOn(page, '.tabs button', '导出');
    assert.deepEqual(
      [await value(page, 'rename-prefix'), await value(page, 'rename-start'), await page.evaluate(() => document.querySelector('.field.checks input').checked)],
      ['shot-', '5', true],
    );

    await clickOn(page, 'button', '⚡ 开始处理(2 张)');
    await page.waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .results li').length === 2, null, { timeout: 120_000 });
    await page.screenshot({ path: join(repoRoot, 'build', 'e2e', 'sidebar-run.png') });

    await clickOn(page, 'button', '💾 保存全部到文件夹(2 张)');
    await answerFolderDialog('选择保存位置', outDir);
    await savedTo(page, outDir);
    await clickOn(page, '.results li button', 'shot-005.ico');
    await until(() => downloadFinished(downloads, 'shot-005.ico'), 'the icon file');

    assert.deepEqual(readdirSync(outDir).sort(), ['shot-005.jpg', 'shot-006.jpg']);
    for (const name of ['shot-005.jpg', 'shot-006.jpg']) {
      const path = join(outDir, name);
      assert.equal(execFileSync('identify', ['-format', '%m %w %h %Q', path], { encoding: 'utf8' }), 'JPEG 563 750 60');
      assert.ok(maxSaturation(path) < 0.03, `${name} is not grey`);
      // Mirrored first (black to the top right), then turned a quarter: bottom right.
      assert.ok(regionMean(path, '281x375+282+375') < 0.15 && regionMean(path, '281x375+282+0') > 0.3, `${name}: black quarter misplaced`);
      assert.equal(execFileSync('exiftool', ['-s', '-EXIF:all', '-GPS:all', path], { encoding: 'utf8' }), '');
    }
    const ico = JSON.parse(execFileSync('python3', [join(repoRoot, 'tests/browser/ico_directory.py'), join(downloads, 'shot-005.ico')], { encoding: 'utf8' }));
    assert.deepEqual(
      ico.entries.map((entry) => [entry.pngWidth, entry.png]),
      [
        [16, true],
        [32, true],
        [48, true],
        [256, true],
      ],
    );
  } finally {
    const exit = await app.close();
    home.remove();
    assert.equal(exit.code, 0, exit.stderr);
  }
});
