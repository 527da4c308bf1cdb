// Many small files through the real program under Xvfb: 20,000 images of 64×64 (half PNG, half
// JPEG) in 200 folders. One program imports the tree through the rail's folder button and its
// own dialog; a second, fresh one is handed the same files at once through the drop zone's
// chooser, and the bench clicks the sidebar's tabs as a person would while the page lists them,
// then runs that queue to WebP, saves every output into a folder through the save dialog and
// downloads the ZIP. Prints each phase's seconds, the shell process's peak and the whole process
// tree's peak (PSS), and for the chooser how long each tab click took to show its tab.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" node bench/many-files/run.mjs [--count N]
//       [--program PATH] [--phases import,chooser,run] [--give-up SECONDS] [--remove]
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';
import { answerFolderDialog, downloadFinished } from '../../tests/e2e/native.mjs';
import { click, until } from '../../tests/e2e/journey/ui.mjs';
import { setDiskFiles } from '../../tests/support/file-input.mjs';
import { memorySamplerThread, mib } from '../process-memory.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const count = Number(option('--count', 20000));
const program = option('--program', undefined);
const phases = option('--phases', 'import,chooser,run').split(',');
const giveUpMs = Number(option('--give-up', 900)) * 1000;
const FOLDERS = Math.min(200, count);
const base = join(repoRoot, 'build', 'bench', 'many-files');
const tree = join(base, `tree-${count}`);
const frames = join(base, 'frames');

/** Eight seeded 64×64 frames, four PNG and four JPEG, made once by ImageMagick. */
function makeFrames() {
  mkdirSync(frames, { recursive: true });
  return Array.from({ length: 8 }, (_, i) => {
    const path = join(frames, `frame-${i}.${i % 2 === 0 ? 'png' : 'jpg'}`);
    if (!existsSync(path)) execFileSync('convert', ['-seed', String(i + 1), '-size', '64x64', 'plasma:fractal', '-quality', '90', path]);
    return path;
  });
}

/** The tree: `count` files over the folders, each a frame with bytes of its own after the image's end. */
function makeTree() {
  const made = makeFrames();
  const paths = [];
  for (let i = 0; i < count; i++) {
    const folder = join(tree, `folder-${String((i % FOLDERS) + 1).padStart(3, '0')}`);
    const frame = made[i % made.length];
    paths.push(join(folder, `img-${String(Math.floor(i / FOLDERS) + 1).padStart(4, '0')}-${i}${frame.slice(-4)}`));
  }
  const have = existsSync(tree) ? readdirSync(tree).reduce((n, f) => n + readdirSync(join(tree, f)).length, 0) : 0;
  if (have !== count) {
    rmSync(tree, { recursive: true, force: true });
    paths.forEach((path, i) => {
      mkdirSync(join(path, '..'), { recursive: true });
      copyFileSync(made[i % made.length], path);
      appendFileSync(path, `velmora-bench-${String(i).padStart(8, '0')}`);
    });
  }
  return { paths, bytes: paths.reduce((sum, path) => sum + statSync(path).size, 0) };
}

const kib = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);

// A sample of the tree's proportional memory walks every process's page tables, which holds up
// the engine's own work on them: sampled every 50 ms it made the chooser three times slower.
const TREE_SAMPLE_MS = 1000;

/** Runs `work` while sampling the shell's VmRSS and the tree's memory; its seconds and both peaks. */
async function phase(app, name, work) {
  const tree = memorySamplerThread([app.child.pid], TREE_SAMPLE_MS);
  let shellPeak = kib(app.child.pid, 'VmRSS');
  const shell = setInterval(() => (shellPeak = Math.max(shellPeak, kib(app.child.pid, 'VmRSS'))), 100);
  const started = Date.now();
  let extra;
  let failed;
  try {
    extra = await work();
  } catch (error) {
    failed = error.message.split('\n')[0];
  }
  const seconds = (Date.now() - started) / 1000;
  clearInterval(shell);
  const treePeak = await tree.stop();
  const row = { name, seconds, shellPeak, treePeak, failed, ...extra };
  log(`${name}: ${failed ? `FAILED (${failed})` : `${seconds.toFixed(1)} s`}, shell peak ${mib(shellPeak)}, tree peak ${mib(treePeak)}`);
  return row;
}

/** The count on the run button, and whether the rail can show every file (all rendered, or a window over all). */
const listedIn = (page) =>
  page.evaluate(() => {
    const button = document.querySelector('[data-pane="sidebar"] .pane-foot button.primary');
    const queued = Number(/(\d+)/.exec(button?.textContent ?? '')?.[1] ?? 0);
    const items = document.querySelectorAll('.file-list > li');
    const last = items[items.length - 1];
    const railHolds = Math.max(items.length, Number(last?.getAttribute('aria-setsize') ?? 0));
    return Math.min(queued, railHolds);
  });

async function waitListed(page, n) {
  for (const end = Date.now() + giveUpMs; Date.now() < end; await sleep(200)) if ((await listedIn(page)) === n) return;
  throw new Error(`${await listedIn(page)} of ${n} listed after ${giveUpMs / 1000} s`);
}

const importReady = () => {
  const button = [...document.querySelectorAll('[data-pane="rail"] .pane-body > button')].find((b) => b.textContent.includes('导入'));
  return button !== undefined && !button.disabled && button.textContent.includes('导入文件夹');
};

/** A fresh program with its Downloads folder and a folder to save into. */
async function freshProgram() {
  const home = freshHome();
  const downloads = join(home.home, 'Downloads');
  const saved = join(home.home, 'saved');
  mkdirSync(downloads, { recursive: true });
  mkdirSync(saved, { recursive: true });
  const app = await launch(home, program === undefined ? {} : { program });
  await until(app.page, () => document.querySelector('.dropzone') !== null);
  return {
    app,
    downloads,
    saved,
    async close() {
      await app.close();
      home.remove();
    },
  };
}

async function folderImport() {
  const fresh = await freshProgram();
  try {
    const { app } = fresh;
    return await phase(app, 'folder import', async () => {
      await click(app.page, '[data-pane="rail"] .pane-body > button', '导入文件夹');
      await answerFolderDialog('选择图片文件夹', tree);
      await until(app.page, importReady, undefined, giveUpMs);
      await waitListed(app.page, count);
    });
  } finally {
    await fresh.close();
  }
}

/** Runs the queue to WebP (the default output), saves every result into a folder and downloads the ZIP. */
async function runSaveZip({ app, downloads, saved }) {
  const page = app.page;
  const rows = [];
  const ran = await phase(app, 'run to WebP', async () => {
    await click(page, '[data-pane="sidebar"] .pane-foot button.primary');
    await until(page, () => document.querySelector('[data-pane="rail"] .results') !== null, undefined, giveUpMs);
    return { results: await page.evaluate(() => /(\d+)/.exec(document.querySelector('.results h3')?.textContent ?? '')?.[1]) };
  });
  rows.push(ran);
  if (ran.failed) return rows;
  rows.push(
    await phase(app, 'save all', async () => {
      await click(page, '[data-pane="sidebar"] .pane-foot button', '保存全部');
      await answerFolderDialog('选择保存位置', saved);
      await until(page, (line) => document.querySelector('[data-pane="sidebar"] p.progress-current')?.textContent === line, `已保存到 ${saved}`, giveUpMs);
      return { written: readdirSync(saved).filter((name) => name.endsWith('.webp')).length };
    }),
  );
  rows.push(
    await phase(app, 'ZIP download', async () => {
      await click(page, '[data-pane="rail"] .results-head button');
      for (const end = Date.now() + giveUpMs; Date.now() < end; await sleep(200)) {
        const zip = readdirSync(downloads).find((name) => /^quorvane-\d+\.zip$/.test(name));
        if (zip !== undefined && downloadFinished(downloads, zip)) {
          const entries = execFileSync('python3', ['-c', 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))', join(downloads, zip)], { encoding: 'utf8' });
          return { entries: Number(entries) };
        }
      }
      throw new Error('no finished ZIP');
    }),
  );
  return rows;
}

/** Clicks the sidebar's tabs in turn until `done`; each click's time until its tab shows selected. */
async function clickTabsUntil(page, done) {
  const tabs = await page.$$eval('.tabs [role="tab"]', (all) =>
    all.map((tab) => {
      const box = tab.getBoundingClientRect();
      return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    }),
  );
  const times = [];
  for (let i = 1; !done(); i++) {
    const at = Date.now();
    await page.mouse.click(...tabs[i % tabs.length]);
    // A click the page has not answered in a minute counts as a minute.
    await page
      .waitForFunction((n) => document.querySelectorAll('.tabs [role="tab"]')[n].getAttribute('aria-selected') === 'true', i % tabs.length, { polling: 'raf', timeout: 60000 })
      .catch(() => undefined);
    times.push(Date.now() - at);
    await sleep(400);
  }
  return times;
}

/** The files chosen at once in a fresh program while the tabs are clicked; then, with `then`, the run, save and ZIP. */
async function chooser(paths, then) {
  const fresh = await freshProgram();
  try {
    const { app } = fresh;
    const page = app.page;
    // Long tasks after the one in which the engine hands the files over.
    await page.evaluate(() => {
      window.manyFiles = { arrivedAt: Infinity, longest: 0, over200: 0 };
      addEventListener('change', () => (window.manyFiles.arrivedAt = Math.min(window.manyFiles.arrivedAt, performance.now())), true);
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (entry.startTime <= window.manyFiles.arrivedAt) continue;
          window.manyFiles.longest = Math.max(window.manyFiles.longest, entry.duration);
          if (entry.duration > 200) window.manyFiles.over200++;
        }
      }).observe({ entryTypes: ['longtask'] });
    });
    const chosen = await phase(app, 'chooser', async () => {
      const started = Date.now();
      await setDiskFiles(page, '.dropzone input[type=file]', paths);
      // The engine makes every chosen File in the one task that hands them over, before the page's
      // script sees any; a click queued behind that task only slows it. The clicks start once the
      // page holds the files, while it lists them.
      await until(page, () => window.manyFiles.arrivedAt !== Infinity, undefined, giveUpMs);
      const arrived = (Date.now() - started) / 1000;
      let listed = false;
      const clicking = clickTabsUntil(page, () => listed);
      await waitListed(page, count).finally(() => (listed = true));
      const clicks = await clicking;
      const tasks = await page.evaluate(() => window.manyFiles);
      return { arrived, clicks, longestTask: tasks.longest, tasksOver200: tasks.over200 };
    });
    return chosen.failed || !then ? [chosen] : [chosen, ...(await runSaveZip(fresh))];
  } finally {
    await fresh.close();
  }
}

const log = (text) => console.error(`  ${new Date().toISOString().slice(11, 19)} ${text}`);

const { paths, bytes } = makeTree();
console.log(`many files: ${count} images of 64×64 (half PNG, half JPEG) in ${FOLDERS} folders, ${(bytes / 2 ** 20).toFixed(1)} MiB; ${cpus().length} logical processors`);
if (program !== undefined) console.log(`program: ${program}`);
console.log(`load average at the start: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
const rows = [];
if (phases.includes('import')) rows.push(await folderImport());
if (phases.includes('chooser') || phases.includes('run')) rows.push(...(await chooser(paths, phases.includes('run'))));
for (const row of rows) {
  const seconds = row.failed ? `FAILED: ${row.failed}` : `${row.seconds.toFixed(1)} s`;
  const extra = [
    row.results !== undefined && `${row.results} results`,
    row.written !== undefined && `${row.written} files written`,
    row.entries !== undefined && `${row.entries} ZIP entries`,
    row.arrived !== undefined && `files handed to the page after ${row.arrived.toFixed(1)} s`,
    row.clicks !== undefined && row.clicks.length > 0 && `tab clicks: ${row.clicks.length}, slowest ${Math.max(...row.clicks)} ms, over 300 ms: ${row.clicks.filter((t) => t > 300).length}`,
    row.longestTask !== undefined && `longest task after the files arrived ${row.longestTask.toFixed(0)} ms (${row.tasksOver200} over 200 ms)`,
  ].filter(Boolean);
  console.log(`  ${row.name.padEnd(14)} ${seconds.padEnd(10)} shell peak ${mib(row.shellPeak).padStart(9)}, process tree peak ${mib(row.treePeak).padStart(9)}${extra.length ? `; ${extra.join('; ')}` : ''}`);
}
console.log(`load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
if (process.argv.includes('--remove')) rmSync(base, { recursive: true, force: true });
