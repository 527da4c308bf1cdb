// Rail benchmark: a queue of 500 photos of 12 MP in the workbench. Adds them in one go, scrolls
// the rail from top to bottom and selects an item, recording the longest main-thread task and the
// longest gap between frames in each phase, and the page's resident memory after adding and after
// scrolling. Runs in the real program under an X server (when DISPLAY is set) and, as an extra
// column, in headless Chromium on the built page.
import { execFileSync } from 'node:child_process';
import { existsSync, linkSync, mkdirSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { openBuiltPage } from '../../tests/browser/built-page.mjs';
import { repoRoot } from '../../tests/browser/harness.mjs';
import { dragOntoDropZone, freshHome, launch } from '../../tests/e2e/shell.mjs';
import { processesWithArgument } from '../batch/pages.mjs';
import { memorySampler, mib } from '../process-memory.mjs';
import { printLongTasks, startTrace } from '../trace.mjs';

/** The summed memory of the process trees now, in KiB. */
const treeKiB = (roots) => memorySampler(() => roots).stop();

const QUEUE = 500;
const DISTINCT = 8;
const WIDTH = 4000;
const HEIGHT = 3000;
const photoDir = join(repoRoot, 'build', 'bench', 'rail', 'photos');

/** Eight seeded plasma photos made by ImageMagick, each linked under many names: 500 files on disk. */
function makePhotos() {
  mkdirSync(photoDir, { recursive: true });
  const sources = Array.from({ length: DISTINCT }, (_, i) => join(photoDir, `source-${i}.jpg`));
  sources.forEach((path, i) => {
    if (!existsSync(path)) execFileSync('convert', ['-seed', String(i + 1), '-size', `${WIDTH}x${HEIGHT}`, 'plasma:fractal', '-quality', '90', path]);
  });
  return Array.from({ length: QUEUE }, (_, i) => {
    const path = join(photoDir, `photo-${String(i + 1).padStart(3, '0')}.jpg`);
    if (!existsSync(path)) linkSync(sources[i % DISTINCT], path);
    return path;
  });
}

/** Starts recording long tasks and frame gaps in the page; `phase(name)` closes the running phase. */
async function installProbe(page) {
  await page.evaluate(() => {
    const probe = { phases: {}, current: null };
    const open = (name) => ({ name, longestTask: 0, longTasks: 0, longestFrameGap: 0, longestAfterArrival: 0, last: performance.now() });
    // The engine makes a File of each dropped or chosen path in the task that delivers them,
    // before the page's script runs: the tasks after that one are the page's own.
    let arrivedAt = Infinity;
    for (const type of ['drop', 'change']) addEventListener(type, () => (arrivedAt = Math.min(arrivedAt, performance.now())), true);
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (!probe.current) continue;
        probe.current.longestTask = Math.max(probe.current.longestTask, entry.duration);
        if (entry.startTime > arrivedAt) probe.current.longestAfterArrival = Math.max(probe.current.longestAfterArrival, entry.duration);
        probe.current.longTasks++;
      }
    }).observe({ entryTypes: ['longtask'] });
    const frame = (now) => {
      if (probe.current) {
        probe.current.longestFrameGap = Math.max(probe.current.longestFrameGap, now - probe.current.last);
        probe.current.last = now;
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    probe.start = (name) => {
      probe.current = open(name);
    };
    probe.stop = () => {
      const { name, longestTask, longTasks, longestFrameGap, longestAfterArrival } = probe.current;
      probe.phases[name] = { longestTask, longTasks, longestFrameGap, longestAfterArrival };
      probe.current = null;
    };
    window.railProbe = probe;
  });
}

const waitForItems = (page, count) => page.waitForFunction((n) => document.querySelectorAll('.file-list > li').length === n, count, { timeout: 300000 });

async function centreOf(page, selector) {
  return page.evaluate((selector) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
  }, selector);
}

/**
 * The three phases on one page; `addFiles` puts the photos on the drop zone as a user would.
 * With `browser` given (`--trace`), each phase is traced and its long tasks split.
 */
async function measure(page, roots, addFiles, browser) {
  const traced = async (phase, run) => {
    if (browser === undefined) return run();
    const trace = await startTrace(browser, page);
    try {
      return await run();
    } finally {
      printLongTasks(`trace of ${phase}`, await trace.stop(join(repoRoot, 'build', 'bench', 'rail', `trace-${phase}.json`)));
    }
  };
  await installProbe(page);
  const idleKiB = treeKiB(roots);
  const adding = memorySampler(() => roots);
  await page.evaluate(() => window.railProbe.start('adding'));
  const started = Date.now();
  const listedSeconds = await traced('adding', async () => {
    await addFiles();
    await waitForItems(page, QUEUE);
    const seconds = (Date.now() - started) / 1000;
    log(`listed after ${seconds.toFixed(1)} s`);
    await sleep(2000);
    return seconds;
  });
  await page.evaluate(() => window.railProbe.stop());
  const addingPeakKiB = adding.stop();
  const afterAddKiB = treeKiB(roots);
  const heapAfterAdd = await page.evaluate(() => performance.memory?.usedJSHeapSize ?? 0);

  // Scrolls the rail with the mouse wheel over it, down to the last item. In a narrow window the
  // page itself scrolls instead of the rail's body.
  await page.evaluate(() => {
    const body = document.querySelector('[data-pane="rail"] .pane-body');
    window.railScroller = body.scrollHeight > body.clientHeight + 2 ? body : document.scrollingElement;
  });
  const [x, y] = await page.evaluate(() => {
    const list = document.querySelector('.file-list').getBoundingClientRect();
    return [Math.round(list.x + list.width / 2), Math.round(Math.max(list.y, 0) + Math.min(list.bottom, innerHeight)) / 2];
  });
  await page.mouse.move(x, y);
  const scrolling = memorySampler(() => roots);
  await page.evaluate(() => window.railProbe.start('scrolling'));
  const scrolledTo = await traced('scrolling', async () => {
    let stuck = 0;
    let position = -1;
    for (let step = 0; step < 1000 && stuck < 20; step++) {
      await page.mouse.wheel(0, 240);
      await sleep(25);
      const [top, end] = await page.evaluate(() => [window.railScroller.scrollTop, window.railScroller.scrollHeight - window.railScroller.clientHeight]);
      if (top >= end - 2) break;
      stuck = top === position ? stuck + 1 : 0;
      position = top;
    }
    const reached = await page.evaluate(() => [window.railScroller.scrollTop, window.railScroller.scrollHeight - window.railScroller.clientHeight]);
    await sleep(1500);
    return reached;
  });
  await page.evaluate(() => window.railProbe.stop());
  log(`scrolled to ${scrolledTo[0]} of ${scrolledTo[1]}`);
  const scrollingPeakKiB = scrolling.stop();
  const afterScrollKiB = treeKiB(roots);
  const decoded = await page.evaluate(() => [...document.querySelectorAll('img.file-thumb')].filter((img) => img.complete && img.naturalWidth > 0).length);

  // Selects the last item by clicking it; the time until the page shows it selected.
  await page.evaluate(() => window.railProbe.start('selecting'));
  const [ix, iy] = await centreOf(page, '.file-list > li:last-child .file-name');
  const [clicked, selectedAt] = await traced('selecting', async () => {
    const at = await page.evaluate(() => performance.now());
    await page.mouse.click(ix, iy);
    const selected = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const given = performance.now() + 20000;
          const check = () => {
            if (document.querySelector('.file-list > li:last-child.selected')) resolve(performance.now());
            else if (performance.now() > given) resolve(Number.NaN);
            else requestAnimationFrame(check);
          };
          check();
        }),
    );
    await sleep(1500);
    return [at, selected];
  });
  await page.evaluate(() => window.railProbe.stop());
  const phases = await page.evaluate(() => window.railProbe.phases);
  return {
    listedSeconds,
    phases,
    selectMs: selectedAt - clicked,
    idleKiB,
    addingPeakKiB,
    afterAddKiB,
    heapAfterAdd,
    scrollingPeakKiB,
    afterScrollKiB,
    decoded,
  };
}

async function inChromium(photos) {
  const built = await openBuiltPage();
  try {
    await built.page.setViewportSize({ width: 1400, height: 900 });
    await built.page.waitForSelector('.dropzone');
    return await measure(built.page, processesWithArgument(built.profile), async () => {
      const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), built.page.click('.dropzone')]);
      await chooser.setFiles(photos);
    });
  } finally {
    await built.close();
  }
}

async function inProgram(photos) {
  const home = freshHome();
  const app = await launch(home, program === undefined ? {} : { program });
  try {
    await app.page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    return await measure(app.page, [app.child.pid], () => dragOntoDropZone(app, photos), tracing ? app.browser : undefined);
  } finally {
    await app.close();
    home.remove();
  }
}

const log = (text) => console.error(`  ${new Date().toISOString().slice(11, 19)} ${text}`);
const ms = (value) => `${value.toFixed(0)} ms`;

// `--program PATH` measures another build of the program; `--only program` leaves headless Chromium
// out; `--trace` splits the program's long tasks in each phase (tracing slows the page,
// so its task figures are not the bench's).
const argument = (name) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? undefined : process.argv[at + 1];
};
const program = argument('--program');
const onlyProgram = argument('--only') === 'program';
const tracing = process.argv.includes('--trace');

const photos = makePhotos();
console.log(`rail bench: ${QUEUE} photos of ${WIDTH}x${HEIGHT} (${DISTINCT} distinct JPEGs, q90), ${cpus().length} logical processors`);
console.log(`load average at start: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
if (program !== undefined) console.log(`program: ${program}`);
const columns = [];
if (!onlyProgram) {
  log('headless Chromium');
  columns.push(['headless Chromium', await inChromium(photos)]);
}
if (process.env.DISPLAY) {
  log('the program');
  columns.unshift(['program', await inProgram(photos)]);
} else console.log('no DISPLAY: the real program is skipped (run under xvfb-run)');

const rows = [
  ['seconds until 500 items are listed', (r) => r.listedSeconds.toFixed(1)],
  ['adding: longest main-thread task', (r) => ms(r.phases.adding.longestTask)],
  ['adding: longest task after the one delivering the files', (r) => ms(r.phases.adding.longestAfterArrival)],
  ['adding: long tasks (>50 ms)', (r) => String(r.phases.adding.longTasks)],
  ['adding: longest gap between frames', (r) => ms(r.phases.adding.longestFrameGap)],
  ['scrolling: longest main-thread task', (r) => ms(r.phases.scrolling.longestTask)],
  ['scrolling: long tasks (>50 ms)', (r) => String(r.phases.scrolling.longTasks)],
  ['scrolling: longest gap between frames', (r) => ms(r.phases.scrolling.longestFrameGap)],
  ['selecting: click to selected mark', (r) => ms(r.selectMs)],
  ['selecting: longest main-thread task', (r) => ms(r.phases.selecting.longestTask)],
  ['memory before adding', (r) => mib(r.idleKiB)],
  ['memory after adding (peak while adding)', (r) => `${mib(r.afterAddKiB)} (${mib(r.addingPeakKiB)})`],
  ['JS heap after adding', (r) => mib(r.heapAfterAdd / 1024)],
  ['memory after scrolling (peak while scrolling)', (r) => `${mib(r.afterScrollKiB)} (${mib(r.scrollingPeakKiB)})`],
  ['thumbnails loaded after scrolling', (r) => String(r.decoded)],
];
const width = Math.max(...rows.map(([label]) => label.length));
console.log(`${''.padEnd(width)}  ${columns.map(([name]) => name.padStart(18)).join('  ')}`);
for (const [label, cell] of rows) console.log(`${label.padEnd(width)}  ${columns.map(([, r]) => cell(r).padStart(18)).join('  ')}`);
console.log(`load average at end: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
