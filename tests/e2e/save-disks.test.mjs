// Saves onto the disks photos go to, in the real program: a FAT32 card and an exFAT stick (names
// equal but for case are one name there, and some characters are refused), a disk that fills up
// halfway, and a folder saved into twice with a file edited in between.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from './shell.mjs';
import { answerFolderDialog } from './native.mjs';
import { clickOn } from './pointer.mjs';
import { workbenchForTests } from './workbench-for-tests.mjs';
import { cannotMount, exfat, fat32, smallTmpfs } from './disks.mjs';

const unmountable = cannotMount();
const program = workbenchForTests();

// Case twins from two folders, a name of each character FAT32 and exFAT refuse, and a name of 255 bytes.
const long = `${'L'.repeat(251)}.jpg`;
const inputs = ['A/IMG_0001.jpg', 'B/img_0001.JPG', 'plain.jpg', ...[':', '*', '?', '"', '<', '>', '|'].map((c, i) => `name${i}${c}x.jpg`), long];
const outputs = [
  'IMG_0001.webp',
  'img_0001 (1).webp',
  'plain.webp',
  ...Array.from({ length: 7 }, (_, i) => `name${i}_x.webp`),
  `${'L'.repeat(250)}.webp`, // 255 bytes with the longer extension
];

function makeInputs(root, names, convertArgs) {
  return names.map((name, i) => {
    const path = join(root, name);
    mkdirSync(join(path, '..'), { recursive: true });
    execFileSync('convert', ['-seed', String(i + 1), ...convertArgs, path]);
    return path;
  });
}

/** Queues `files`, runs them and waits for the save button of their `count` results. */
async function run(page, files, count) {
  await page.setInputFiles('.dropzone input[type="file"]', files);
  await clickOn(page, 'button', `⚡ 开始处理(${count} 张)`);
  const save = `💾 保存全部到文件夹(${count} 张)`;
  await page.waitForFunction((save) => [...document.querySelectorAll('button')].some((b) => b.textContent === save), save, { timeout: 120_000 });
}

/** Saves into `folder` and returns the line the save ended with, plain or in the error box. */
async function saveInto(page, folder, count) {
  await clickOn(page, 'button', `💾 保存全部到文件夹(${count} 张)`);
  await answerFolderDialog('选择保存位置', folder);
  const line = await page.waitForFunction(
    (folder) => {
      const text = document.querySelector('[data-pane="sidebar"] p.progress-current, [data-pane="sidebar"] .errors[role="alert"]')?.textContent ?? '';
      return text.includes(folder) && [...document.querySelectorAll('button')].some((b) => b.textContent.startsWith('💾')) ? text : false;
    },
    folder,
    { timeout: 120_000 },
  );
  return line.jsonValue();
}

const formats = (folder, names) => names.map((name) => execFileSync('identify', ['-format', '%m', join(folder, name)], { encoding: 'utf8' }));

// The run of the named inputs, made once for the tests that save it.
let namedRun = null;
function runNamed() {
  namedRun ??= run(program.app.page, makeInputs(join(program.home.home, 'photos'), inputs, ['-size', '64x48', 'plasma:fractal']), inputs.length);
  return namedRun;
}

test('a second save leaves a file edited since as it is and adds the new output beside it', { timeout: 180_000 }, async () => {
  const { page } = program.app;
  await runNamed();
  const folder = join(program.home.home, 'saved-twice');
  mkdirSync(folder);
  assert.equal(await saveInto(page, folder, inputs.length), `已保存到 ${folder}`);
  const edited = join(folder, 'plain.webp');
  writeFileSync(edited, 'the user’s edit');
  assert.equal(await saveInto(page, folder, inputs.length), `已保存到 ${folder},${inputs.length} 个因文件夹里已有同名文件而另取了名字`);
  assert.equal(readFileSync(edited, 'utf8'), 'the user’s edit');
  // The long name's " (1)" goes before its extension, within 255 bytes; the first twin's " (1)"
  // is taken, in another case, by the second's file.
  const free = { 'IMG_0001.webp': 'IMG_0001 (2).webp', [outputs[10]]: `${'L'.repeat(246)} (1).webp` };
  const beside = outputs.map((name) => free[name] ?? name.replace(/\.webp$/, ' (1).webp'));
  assert.deepEqual(readdirSync(folder).sort(), [...outputs, ...beside].sort());
  assert.deepEqual(formats(folder, beside), beside.map(() => 'WEBP'));
});

test('onto FAT32 and exFAT every output lands: case twins, refused characters, a 255-byte name', { timeout: 300_000, skip: unmountable ?? false }, async () => {
  const { page } = program.app;
  await runNamed();
  for (const [kind, mount] of [['FAT32', fat32], ['exFAT', exfat]]) {
    const disk = mount(program.home.home);
    try {
      assert.equal(await saveInto(page, disk.path, inputs.length), `已保存到 ${disk.path}`, kind);
      assert.deepEqual(readdirSync(disk.path).sort(), [...outputs].sort(), kind);
      assert.deepEqual(formats(disk.path, outputs), outputs.map(() => 'WEBP'), kind);
    } finally {
      disk.remove();
    }
  }
});

test('onto a disk that fills up, the line says how many were saved and names the rest', { timeout: 300_000, skip: unmountable ?? false }, async () => {
  const { page } = program.app;
  const home = program.home.home;
  if (await page.evaluate(() => document.querySelectorAll('.file-list > li').length > 0)) await clickOn(page, 'button', '清空');
  // Noise does not compress: each PNG output is about 1.6 MB, so a 5 MB disk takes three.
  const names = Array.from({ length: 12 }, (_, i) => `IMG_${String(i + 1).padStart(4, '0')}.png`);
  const files = makeInputs(join(home, 'noise'), names, ['-size', '680x680', 'xc:', '+noise', 'Random']);
  await clickOn(page, 'button', 'PNG');
  await run(page, files, names.length);
  const disk = smallTmpfs(home, '5m');
  try {
    const line = await saveInto(page, disk.path, names.length);
    assert.equal(line, `⚠ 已保存 3/12 个到 ${disk.path};未保存(磁盘空间不足):${names.slice(3).join('、')}`);
    // Three whole images and no part file of the fourth.
    assert.deepEqual(readdirSync(disk.path).sort(), names.slice(0, 3));
    assert.deepEqual(formats(disk.path, names.slice(0, 3)), ['PNG', 'PNG', 'PNG']);
    mkdirSync(join(repoRoot, 'build', 'e2e'), { recursive: true });
    await page.screenshot({ path: join(repoRoot, 'build', 'e2e', 'save-disk-full.png') });
  } finally {
    disk.remove();
  }
});
