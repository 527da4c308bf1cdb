// Photos of one name from a camera card's folders, in the real program: every photo keeps its own
// output in the results list, the ZIP and the saved folder, and the canvas shows each its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from './shell.mjs';
import { answerFolderDialog, downloadFinished, savedTo, until } from './native.mjs';
import { clickOn } from './pointer.mjs';
import { workbenchForTests } from './workbench-for-tests.mjs';

const program = workbenchForTests();

// Two IMG_0001.JPG of other sizes and colours in two folders, and one more photo.
const cardPhotos = [
  ['DCIM/100CANON/IMG_0001.JPG', 1200, 900, 'red'],
  ['DCIM/101CANON/IMG_0001.JPG', 640, 960, 'blue'],
  ['DCIM/101CANON/IMG_0002.JPG', 800, 600, 'lime'],
];
const colours = { red: [1, 0, 0], blue: [0, 0, 1], lime: [0, 1, 0] };

function writeCard(root) {
  return cardPhotos.map(([path, width, height, colour]) => {
    const file = join(root, path);
    mkdirSync(join(file, '..'), { recursive: true });
    execFileSync('convert', ['-size', `${width}x${height}`, `xc:${colour}`, '-quality', '90', file]);
    return file;
  });
}

/** Size and colour of an image file, read by ImageMagick: "1200×900 red". */
function sizeAndColour(path) {
  const read = (args) => execFileSync('convert', [path, ...args, 'info:'], { encoding: 'utf8' }).trim().split(' ').map(Number);
  const [width, height] = read(['-format', '%w %h']);
  const mean = read(['-resize', '1x1!', '-format', '%[fx:r] %[fx:g] %[fx:b]']);
  const colour = Object.keys(colours).find((name) => colours[name].every((channel, i) => Math.abs(channel - mean[i]) < 0.1)) ?? `rgb(${mean})`;
  return `${width}×${height} ${colour}`;
}

const expectedOutputs = cardPhotos.map(([, width, height, colour]) => `${width}×${height} ${colour}`).sort();
const rowNames = (page) => page.evaluate(() => [...document.querySelectorAll('[data-pane="rail"] .results li .file-name')].map((e) => e.textContent));

/** Runs the queue of three, checks the rows, each photo's canvas, the ZIP and a save into a new folder. */
async function runAndCheckOutputs(page, home, downloads, label) {
  await clickOn(page, 'button', '⚡ 开始处理(3 张)');
  await page.waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .results li.file-item').length === 3, null, { timeout: 120_000 });
  const names = await rowNames(page);
  assert.deepEqual([...names].sort(), ['IMG_0001 (1).webp', 'IMG_0001.webp', 'IMG_0002.webp'], `${label}: rows`);

  // Each queued photo's canvas: its result's size is the size of its own live preview.
  const shown = [];
  for (let index = 0; index < 3; index++) {
    await clickOn(page, `.file-list > li:nth-child(${index + 1}) .file-name`);
    const meta = await page.waitForFunction(
      () => {
        const text = document.querySelector('.canvas-meta')?.textContent ?? '';
        const live = /实时 (\d+×\d+)/.exec(text)?.[1];
        const result = /→ (\d+×\d+)/.exec(text)?.[1];
        return live !== undefined && live === result ? result : false;
      },
      null,
      { timeout: 30_000 },
    );
    shown.push(await meta.jsonValue());
  }
  assert.deepEqual(shown.sort(), cardPhotos.map(([, width, height]) => `${width}×${height}`).sort(), `${label}: each canvas shows its own result`);

  const zipsBefore = readdirSync(downloads);
  await clickOn(page, 'button', '打包下载 ZIP');
  const zipName = await until(() => readdirSync(downloads).find((name) => /^quorvane-\d+\.zip$/.test(name) && !zipsBefore.includes(name) && downloadFinished(downloads, name)), 'the ZIP');
  const unpacked = mkdtempSync(join(home.home, 'unzipped-'));
  const entries = JSON.parse(
    execFileSync('python3', ['-c', 'import json,sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\nz.extractall(sys.argv[2])\nprint(json.dumps(z.namelist()))', join(downloads, zipName), unpacked], {
      encoding: 'utf8',
    }),
  );
  assert.deepEqual(entries, names, `${label}: one ZIP entry per row, in row order`);
  assert.deepEqual(readdirSync(unpacked).map((name) => sizeAndColour(join(unpacked, name))).sort(), expectedOutputs, `${label}: the unpacked ZIP`);

  const saved = mkdtempSync(join(home.home, 'saved-'));
  await clickOn(page, 'button', '💾 保存全部到文件夹(3 张)');
  await answerFolderDialog('选择保存位置', saved);
  await savedTo(page, saved);
  assert.deepEqual(readdirSync(saved).sort(), [...names].sort(), `${label}: saved names`);
  assert.deepEqual(readdirSync(saved).map((name) => sizeAndColour(join(saved, name))).sort(), expectedOutputs, `${label}: each saved file holds its own photo`);
}

test('photos of one name from two folders each keep their own output', { timeout: 300_000 }, async () => {
  const { page } = program.app;
  const home = program.home;
  const card = join(home.home, 'card');
  const photos = writeCard(card);
  const downloads = join(home.home, 'Downloads');
  mkdirSync(downloads);

  await clickOn(page, 'button', '📁 导入文件夹(含子目录)');
  await answerFolderDialog('选择图片文件夹', card);
  await page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 3, null, { timeout: 60_000 });
  await runAndCheckOutputs(page, home, downloads, 'folder import');
  await page.evaluate(() => document.querySelector('[data-pane="rail"] .results').scrollIntoView());
  await page.screenshot({ path: join(repoRoot, 'build', 'e2e', 'same-names.png') });

  await clickOn(page, 'button', '清空');
  await page.setInputFiles('.dropzone input[type="file"]', photos);
  await page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 3);
  await runAndCheckOutputs(page, home, downloads, 'chosen files');
});
