// A Display P3 HEIC photo through the real program as a user runs it (the drop zone's chooser,
// PNG out, saved into a folder): its colours match littleCMS's P3 to sRGB conversion (by
// ImageMagick) of the same decoded pixels, as the same pixels given as a P3-tagged PNG do.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { answerFolderDialog, savedTo } from './native.mjs';
import { clickOn } from './pointer.mjs';
import { displayP3Heic, writeRgbProfile } from '../browser/fixtures.mjs';
import { meanChroma, readRgb, rgbPsnr } from '../support/image-quality.mjs';

test('a Display P3 HEIC comes out in the colours littleCMS gives its pixels', { timeout: 300_000 }, async (t) => {
  const home = freshHome();
  const inDir = join(home.home, 'in');
  const outDir = join(home.home, 'out');
  mkdirSync(inDir);
  mkdirSync(outDir);
  const p3 = displayP3Heic();
  const heic = join(inDir, 'photo.heic');
  const tagged = join(inDir, 'tagged.png');
  writeFileSync(heic, Buffer.from(p3.heic, 'base64'));
  writeFileSync(tagged, Buffer.from(p3.png, 'base64'));
  const srgb = join(home.home, 'srgb.icc');
  writeRgbProfile(srgb, 'bt709');
  const reference = join(home.home, 'reference.png');
  execFileSync('convert', [tagged, '-profile', srgb, '-depth', '8', `PNG24:${reference}`]);

  const app = await launch(home);
  try {
    const page = app.page;
    await page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    await page.setInputFiles('.dropzone input[type="file"]', [heic, tagged]);
    await page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 2);
    await clickOn(page, 'button', 'PNG');
    await clickOn(page, 'button', '⚡ 开始处理(2 张)');
    await page.waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .results li.file-item').length === 2, null, { timeout: 120_000 });
    await clickOn(page, 'button', '💾 保存全部到文件夹(2 张)');
    await answerFolderDialog('选择保存位置', outDir);
    await savedTo(page, outDir);
  } finally {
    const exit = await app.close();
    assert.equal(exit.code, 0, exit.stderr);
  }

  try {
    assert.deepEqual(readdirSync(outDir).sort(), ['photo.png', 'tagged.png']);
    const want = readRgb(reference);
    const against = (name) => {
      const got = readRgb(join(outDir, name));
      return { psnr: rgbPsnr(got, want), chroma: meanChroma(got) / meanChroma(want) };
    };
    const fromHeic = against('photo.png');
    const fromPng = against('tagged.png');
    for (const [what, quality] of Object.entries({ HEIC: fromHeic, 'tagged PNG': fromPng }))
      t.diagnostic(`${what} against littleCMS: ${quality.psnr.toFixed(1)} dB, chroma ×${quality.chroma.toFixed(3)}`);
    assert.ok(Math.abs(fromHeic.chroma - 1) < 0.01, `chroma ratio ${fromHeic.chroma}`);
    // The engine's colour conversion is not littleCMS's: the tagged PNG sets the bar.
    assert.ok(fromHeic.psnr >= fromPng.psnr - 3, `PSNR ${fromHeic.psnr} against the tagged PNG's ${fromPng.psnr}`);
  } finally {
    home.remove();
  }
});
