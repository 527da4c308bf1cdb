// "打包下载 ZIP" of a large report in the real program under Xvfb: photos queued through the drop
// zone's chooser and run to PNG at full size (about 31 MB each, 4 GB in all by default), then
// the results panel's ZIP button. Prints the outputs' total, the time from the click to the
// finished download, and the memory the ZIP added: the shell process's own (VmRSS) and the whole
// process tree's (Pss), each as its peak above what the program held with the report shown.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, symlinkSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';
import { downloadFinished } from '../../tests/e2e/native.mjs';
import { clickOn } from '../../tests/e2e/pointer.mjs';
import { setDiskFiles } from '../../tests/support/file-input.mjs';
import { mib, residentKiB, withDescendants } from '../process-memory.mjs';

// [--count N] [--small N] [--program PATH] [--stop-above MiB] [--test]: photos in the batch, or
// instead N small images run to WebP (where the cost per entry shows), another build, the added
// tree memory at which the ZIP is given up (a build that holds the archive whole would otherwise
// take the machine's memory), and reading the ZIP back with unzip -t and 7-Zip.
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const small = option('--small', undefined);
const count = Number(small ?? option('--count', 132));
const program = option('--program', undefined);
const stopAboveKiB = Number(option('--stop-above', 3072)) * 1024;
const testArchive = process.argv.includes('--test');
const base = join(repoRoot, 'build', 'bench', 'zip');

// Ten seeded 4000×3000 frames of plasma under strong grain, which PNG barely compresses.
function photos() {
  const frames = join(base, 'frames');
  mkdirSync(frames, { recursive: true });
  const made = Array.from({ length: 10 }, (_, i) => {
    const path = join(frames, `frame-${i}.jpg`);
    if (!existsSync(path))
      execFileSync('convert', ['-seed', String(i + 1), '-size', '4000x3000', 'plasma:fractal', '-seed', String(i + 1),
        '-attenuate', '1.6', '+noise', 'Gaussian', '-quality', '95', path]);
    return path;
  });
  return linkedNames(made, `photos-${count}`, 'jpg');
}

// Ten seeded 64×64 images, as a shop's icons or thumbnails.
function smallImages() {
  const frames = join(base, 'small-frames');
  mkdirSync(frames, { recursive: true });
  const made = Array.from({ length: 10 }, (_, i) => {
    const path = join(frames, `small-${i}.png`);
    if (!existsSync(path)) execFileSync('convert', ['-seed', String(i + 1), '-size', '64x64', 'plasma:fractal', path]);
    return path;
  });
  return linkedNames(made, `small-${count}`, 'png');
}

/** `count` names, each a link to one of the frames, so the queue holds `count` files. */
function linkedNames(made, folder, extension) {
  const named = join(base, folder);
  mkdirSync(named, { recursive: true });
  return Array.from({ length: count }, (_, i) => {
    const path = join(named, `IMG_${String(i + 1).padStart(5, '0')}.${extension}`);
    if (!existsSync(path)) symlinkSync(made[i % made.length], path);
    return path;
  });
}

const treeKiB = (pid) => withDescendants([pid]).reduce((sum, p) => sum + residentKiB(p), 0);
const vmRssKiB = (pid) => Number(/^VmRSS:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
const size = (bytes) => (bytes < 2 ** 30 ? `${(bytes / 2 ** 20).toFixed(1)} MiB` : `${(bytes / 2 ** 30).toFixed(2)} GiB`);

async function run(page, paths) {
  await setDiskFiles(page, '.dropzone input[type="file"]', paths);
  await page.waitForFunction((n) => document.querySelector('[data-pane="sidebar"] .pane-foot button.primary')?.textContent?.includes(`(${n} 张)`), paths.length, { timeout: 600_000 });
  if (small === undefined) await clickOn(page, '[data-pane="sidebar"] button', 'PNG');
  const started = Date.now();
  await clickOn(page, '[data-pane="sidebar"] .pane-foot button.primary');
  await page.waitForFunction(() => document.querySelector('.results-head h3') !== null, null, { timeout: 3_600_000, polling: 500 });
  const title = await page.evaluate(() => document.querySelector('.results-head h3').textContent);
  return { seconds: (Date.now() - started) / 1000, title };
}

async function zipOnce() {
  const paths = small === undefined ? photos() : smallImages();
  const home = freshHome();
  const downloads = join(home.home, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  const app = await launch(home, program === undefined ? {} : { program });
  try {
    const { page } = app;
    await page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    const ran = await run(page, paths);
    const outputs = await page.evaluate(() => document.querySelector('.results-summary')?.textContent ?? '');
    console.log(`  run: ${ran.title} in ${ran.seconds.toFixed(0)} s; ${outputs}`);
    // Let the preview and the engine's own writing of the results settle before the rest is taken.
    await sleep(5000);
    const restShell = vmRssKiB(app.child.pid);
    const restTree = treeKiB(app.child.pid);
    let shellPeak = restShell;
    let treePeak = restTree;
    const started = Date.now();
    await clickOn(page, '.results-head button', '打包下载 ZIP');
    let name;
    let stopped = false;
    for (;;) {
      shellPeak = Math.max(shellPeak, vmRssKiB(app.child.pid));
      treePeak = Math.max(treePeak, treeKiB(app.child.pid));
      name = readdirSync(downloads).find((n) => /^quorvane-\d+\.zip$/.test(n));
      if (name !== undefined && downloadFinished(downloads, name)) break;
      if (treePeak - restTree > stopAboveKiB) {
        stopped = true;
        break;
      }
      await sleep(100);
    }
    const seconds = (Date.now() - started) / 1000;
    console.log(`  shell (VmRSS): ${mib(restShell)} with the report shown, peak ${mib(shellPeak)} while zipping: +${mib(shellPeak - restShell)}`);
    console.log(`  process tree (Pss): ${mib(restTree)} with the report shown, peak ${mib(treePeak)} while zipping: +${mib(treePeak - restTree)}`);
    if (stopped) {
      console.log(`  stopped after ${seconds.toFixed(0)} s: the tree grew by more than ${mib(stopAboveKiB)}`);
      return;
    }
    const zip = join(downloads, name);
    const listed = execFileSync('python3', ['-c', 'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(len(z.infolist()), sum(i.file_size for i in z.infolist()))', zip], { encoding: 'utf8' }).trim().split(' ');
    console.log(`  ZIP: ${size(statSync(zip).size)} in ${seconds.toFixed(1)} s from the click to the finished download; ${listed[0]} entries of ${size(Number(listed[1]))}`);
    if (testArchive) {
      execFileSync('unzip', ['-tq', zip], { stdio: 'ignore' });
      execFileSync('7zz', ['t', zip], { stdio: 'ignore' });
      console.log('  unzip -t and 7-Zip find no errors');
    }
  } finally {
    await app.close();
    home.remove();
  }
}

console.log(`ZIP of ${count} ${small === undefined ? 'PNG' : 'small WebP'} outputs in ${program ?? 'build/native/velmora'} (load ${loadavg().map((l) => l.toFixed(1)).join(' ')})`);
await zipOnce();
console.log(`load at the end ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
