// Runs real images on the built page with settings chosen in the panels, and reads the outputs
// back with ImageMagick, exiftool and Python.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { downloadsDuring } from '../../bridge/downloads.mjs';
import { repoRoot } from '../../harness.mjs';
import { openWorkbench } from '../workbench-page.mjs';

let built;
let page;
let inputs;
before(async () => {
  built = await openWorkbench();
  page = built.page;
  inputs = photos(['p1.jpg', 'p2.jpg', 'p3.jpg']);
});
after(() => built.close());
beforeEach(() => built.reset());

/** 1600×1200 JPEGs, black in the top-left quarter and orange elsewhere, carrying EXIF with GPS. */
function photos(names) {
  const dir = mkdtempSync(join(repoRoot, 'build', 'test-files', 'sidebar-'));
  const paths = names.map((name) => {
    const path = join(dir, name);
    execFileSync('convert', ['-size', '1600x1200', 'xc:#d04020', '-fill', '#000000', '-draw', 'rectangle 0,0 799,599', '-quality', '92', path]);
    execFileSync('exiftool', ['-q', '-overwrite_original', '-GPSLatitude=48.85', '-GPSLatitudeRef=N', '-Artist=someone', path]);
    return path;
  });
  return { dir, paths };
}

const sidebar = () => page.locator('[data-pane="sidebar"]');
const runButton = () => sidebar().locator('.pane-foot button.primary');
const tab = (name) => sidebar().getByRole('tab', { name }).click();

async function queue(paths) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('.dropzone')]);
  await chooser.setFiles(paths);
}

/** Records the foot's button text and bar width at every change, from now on. */
function watchFoot() {
  return page.evaluate(() => {
    const foot = document.querySelector('[data-pane="sidebar"] .pane-foot');
    const states = [];
    const record = () => {
      const bar = foot.querySelector('.progress-bar[role="progressbar"] > div');
      const state = [foot.querySelector('button.primary').textContent, bar === null ? null : bar.style.width];
      const last = states.at(-1);
      if (last === undefined || last[0] !== state[0] || last[1] !== state[1]) states.push(state);
    };
    record();
    new MutationObserver(record).observe(foot, { subtree: true, childList: true, characterData: true, attributes: true });
    window.footStates = states;
  });
}

const runFinished = () => page.waitForFunction(() => document.querySelector('[data-pane="sidebar"] .pane-foot button.primary:not(:disabled)') !== null && document.querySelector('.results') !== null, null, { timeout: 120_000 });

const identify = (path, format) => execFileSync('identify', ['-format', format, path], { encoding: 'utf8' });
// The largest HSL saturation of any pixel, 0 for a grey image.
const maxSaturation = (path) => Number(execFileSync('convert', [path, '-colorspace', 'HSL', '-channel', 'G', '-separate', '+channel', '-format', '%[fx:maxima]', 'info:'], { encoding: 'utf8' }));
const regionStat = (path, geometry, stat) => Number(execFileSync('convert', [path, '-crop', geometry, '+repage', '-colorspace', 'Gray', '-format', `%[fx:${stat}]`, 'info:'], { encoding: 'utf8' }));

describe('a run from the sidebar', () => {
  it('shows the run on the button and the bar from 0 % to 100 %, and removes the bar at the end', async () => {
    await queue(inputs.paths);
    assert.equal(await runButton().textContent(), '⚡ 开始处理(3 张)');
    await watchFoot();
    await runButton().click();
    await runFinished();
    const states = await page.evaluate(() => window.footStates);
    assert.deepEqual(states[0], ['⚡ 开始处理(3 张)', null]);
    assert.deepEqual(states[1], ['处理中 0/3…', '0%']);
    assert.deepEqual(states.at(-1), ['⚡ 开始处理(3 张)', null]);
    // Between them each state shows the finished count and its share; files finishing in one
    // task, and the last file with the run's end, may reach the page as one render.
    const during = states.slice(1, -1).map(([text, width]) => {
      const done = Number(/^处理中 (\d)\/3…$/.exec(text)?.[1]);
      assert.equal(width, `${Math.round((done / 3) * 100)}%`, text);
      return done;
    });
    assert.deepEqual(during, [...during].sort());
    assert.deepEqual(built.pageErrors.splice(0), []);
  });

  it('every option chosen in the panels reaches the outputs', async () => {
    await queue(inputs.paths);
    // Export: JPEG at 60 %, long edge 750, an icon file, numbered "shot-" from 5.
    await sidebar().getByRole('button', { name: 'JPG', exact: true }).click();
    await page.focus('#quality');
    await page.keyboard.press('End');
    for (let i = 0; i < 40; i++) await page.keyboard.press('ArrowLeft');
    assert.equal(await page.textContent('label[for="quality"] b'), '60%');
    await page.selectOption('#resize', { label: '长边 750' });
    await page.getByLabel('同时生成 favicon(.ico)').check();
    await page.selectOption('#rename', { label: '序号' });
    await page.fill('#rename-prefix', 'shot-');
    await page.fill('#rename-start', '5');
    // Transform: a quarter turn clockwise, then mirrored.
    await tab('变形');
    await sidebar().getByRole('button', { name: '90°' }).click();
    await page.getByLabel('水平镜像').check();
    await tab('调色');
    await sidebar().getByRole('button', { name: '黑白', exact: true }).click();
    await tab('平铺水印');
    await sidebar().getByRole('button', { name: '文字', exact: true }).click();
    await page.fill('#wm-text', 'VELMORA');

    await runButton().click();
    await runFinished();
    assert.equal(await page.locator('.results li').count(), 3);

    const { files } = await downloadsDuring(page, 6, async () => {
      for (const row of await page.locator('.results li').all()) {
        await row.getByRole('button', { name: '下载', exact: true }).click();
        await row.getByRole('button', { name: /\.ico$/ }).click();
      }
    });
    const outDir = mkdtempSync(join(repoRoot, 'build', 'test-files', 'sidebar-out-'));
    const saved = Object.fromEntries(
      files.map(({ name, bytes }) => {
        writeFileSync(join(outDir, name), bytes);
        return [name, join(outDir, name)];
      }),
    );
    assert.deepEqual(Object.keys(saved).sort(), ['shot-005.ico', 'shot-005.jpg', 'shot-006.ico', 'shot-006.jpg', 'shot-007.ico', 'shot-007.jpg']);

    // The inputs did carry colour, EXIF and GPS.
    assert.ok(maxSaturation(inputs.paths[0]) > 0.5);
    assert.match(execFileSync('exiftool', ['-s', '-s', '-s', '-GPSLatitude', inputs.paths[0]], { encoding: 'utf8' }), /48/);
    for (const name of ['shot-005.jpg', 'shot-006.jpg', 'shot-007.jpg']) {
      const path = saved[name];
      // 1600×1200 turned a quarter is 1200×1600; its long edge at 750 gives 562.5, rounded up.
      assert.equal(identify(path, '%m %w %h %Q'), 'JPEG 563 750 60');
      assert.ok(maxSaturation(path) < 0.03, `${name} is not grey: ${maxSaturation(path)}`);
      // Mirrored in its own orientation first (black to the top right), then turned: bottom right.
      const bottomRight = regionStat(path, '281x375+282+375', 'mean');
      const topRight = regionStat(path, '281x375+282+0', 'mean');
      assert.ok(bottomRight < 0.15 && topRight > 0.3, `${name}: bottom right ${bottomRight}, top right ${topRight}`);
      // The watermark's white tiles show on the black quarter.
      assert.ok(regionStat(path, '281x375+282+375', 'maxima') > 0.35, `${name} has no watermark`);
      assert.equal(execFileSync('exiftool', ['-s', '-EXIF:all', '-GPS:all', path], { encoding: 'utf8' }), '');
    }
    for (const name of ['shot-005.ico', 'shot-006.ico', 'shot-007.ico']) {
      const ico = JSON.parse(execFileSync('python3', [join(repoRoot, 'tests/browser/ico_directory.py'), saved[name]], { encoding: 'utf8' }));
      assert.equal(ico.type, 1);
      assert.deepEqual(
        ico.entries.map((entry) => [entry.width, entry.pngWidth, entry.png]),
        [
          [16, 16, true],
          [32, 32, true],
          [48, 48, true],
          [0, 256, true],
        ],
      );
    }
    assert.deepEqual(built.pageErrors.splice(0), []);
  });

  it('offers the stitch buttons from two queued files on, also while a run is in flight', async () => {
    const stitchButtons = () => sidebar().locator('.seg-col').last().locator('button');
    await queue(inputs.paths.slice(0, 1));
    assert.deepEqual(await stitchButtons().evaluateAll((all) => all.map((b) => b.disabled)), [true, true]);
    await queue(inputs.paths.slice(1));
    assert.deepEqual(await stitchButtons().evaluateAll((all) => all.map((b) => b.disabled)), [false, false]);
    await runButton().click();
    assert.equal(await runButton().isDisabled(), true);
    assert.deepEqual(await stitchButtons().evaluateAll((all) => all.map((b) => b.disabled)), [false, false]);
    await sidebar().getByRole('button', { name: '⬍ 纵向拼接' }).click();
    assert.deepEqual(await stitchButtons().allTextContents(), ['拼接中…', '拼接中…']);
    await runFinished();
    await page.waitForFunction(() => document.querySelectorAll('[data-pane="canvas"] .results li').length === 1, null, { timeout: 120_000 });
    assert.deepEqual(await stitchButtons().allTextContents(), ['⬍ 纵向拼接', '⬌ 横向拼接']);
    assert.deepEqual(built.pageErrors.splice(0), []);
  });
});
