// Live-preview benchmark in the real program (under Xvfb): the time from the last option change
// to the preview on screen, beside the same file through the pipeline's worker alone, and the
// longest main-thread task while a crop rectangle or the movable watermark is dragged.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';

const workDir = join(repoRoot, 'build', 'bench', 'preview');
const REPEATS = 5;
const DELAY_MS = 250;
const WORKER_ASSET = './assets/worker-ByvoPxkz.js';

/** Plasma photos as JPEG q90 (and the 12 MP one as HEIC and as the PNG it decodes to); made once. */
function makeInputs() {
  mkdirSync(workDir, { recursive: true });
  const path = (name) => join(workDir, name);
  const make = (name, args) => existsSync(path(name)) || execFileSync(args[0], args.slice(1), { stdio: 'ignore' });
  make('photo-1mp.jpg', ['convert', '-seed', '3', '-size', '1155x866', 'plasma:fractal', '-quality', '90', path('photo-1mp.jpg')]);
  make('photo-12mp.jpg', ['convert', '-seed', '4', '-size', '4000x3000', 'plasma:fractal', '-quality', '90', path('photo-12mp.jpg')]);
  make('photo-12mp.heic', ['heif-enc', '-q', '90', '--no-alpha', '-o', path('photo-12mp.heic'), path('photo-12mp.jpg')]);
  make('photo-12mp-decoded.png', ['heif-convert', path('photo-12mp.heic'), path('photo-12mp-decoded.png')]);
  return { jpeg1: path('photo-1mp.jpg'), jpeg12: path('photo-12mp.jpg'), heic12: path('photo-12mp.heic'), png12: path('photo-12mp-decoded.png') };
}

// Playwright's own waiting and clicking rely on page features newer than the program's engine,
// so the benchmark waits with plain functions and clicks with the mouse.
const until = (page, check, arg) => page.waitForFunction(check, arg, { polling: 50, timeout: 120000 });

/** The centre of the `index`-th element matching `selector` whose text contains `text`, in view. */
async function centreOf(page, selector, text = '', index = 0) {
  const centre = await page.evaluate(
    ({ selector, text, index }) => {
      const element = [...document.querySelectorAll(selector)].filter((e) => e.textContent.includes(text))[index];
      if (element === undefined) return null;
      element.scrollIntoView({ block: 'nearest' });
      const r = element.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    },
    { selector, text, index },
  );
  if (centre === null) throw new Error(`nothing matches ${selector} "${text}"`);
  return centre;
}

async function clickOn(page, selector, text = '', index = 0) {
  await page.mouse.click(...(await centreOf(page, selector, text, index)));
}

async function boxOf(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
}

const notRendering = (page) => until(page, () => !document.querySelector('.rendering-hint'));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${Math.round(value)} ms`;

/** Watches the canvas for a new preview image and stamps the frame after it has been decoded. */
async function armPreviewWatch(page) {
  await page.evaluate(() => {
    const w = (globalThis.previewWatch = { start: null, shown: null });
    const current = () => document.querySelector('.compare > img, .region-stage > img')?.getAttribute('src') ?? null;
    const before = current();
    document.addEventListener('click', () => (w.start ??= performance.now()), { capture: true, once: true });
    const observer = new MutationObserver(() => {
      const img = document.querySelector('.compare > img, .region-stage > img');
      const src = img?.getAttribute('src') ?? null;
      if (src === null || src === before || !src.startsWith('blob:') || w.shown !== null || img.alt === '处理前') return;
      if (!document.querySelector('.canvas-meta')?.textContent.includes('实时')) return;
      observer.disconnect();
      img.decode().finally(() => requestAnimationFrame(() => requestAnimationFrame(() => (w.shown = performance.now()))));
    });
    observer.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['src'], childList: true, characterData: true });
  });
}

async function waitShown(page) {
  await until(page, () => globalThis.previewWatch.shown !== null);
  const { start, shown } = await page.evaluate(() => globalThis.previewWatch);
  return shown - start;
}

/** The same file through one pipeline worker: request to reply. */
async function workerAlone(page, path, rotate) {
  const base64 = readFileSync(path).toString('base64');
  const name = path.split('/').pop();
  return page.evaluate(
    async ({ base64, name, rotate, url }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const file = new File([bytes], name, { type: name.endsWith('.png') ? 'image/png' : 'image/jpeg' });
      const worker = new Worker(url, { type: 'module' });
      const options = { output: { format: 'image/webp', quality: 0.85 }, transform: { rotate, flipH: false, flipV: false } };
      const start = performance.now();
      const reply = await new Promise((resolve) => {
        worker.onmessage = (event) => resolve(event.data);
        worker.postMessage({ id: 0, index: 0, file, options });
      });
      const elapsed = performance.now() - start;
      worker.terminate();
      if (!reply.ok) throw new Error(reply.error);
      return elapsed;
    },
    { base64, name, rotate, url: WORKER_ASSET },
  );
}

const rotations = ['90°', '180°', '270°', '0°'];

async function previewTimes(page, label, fileIndex, fromIndex) {
  // Another file first, so that the click below changes the selection.
  await clickOn(page, '.file-item', '', fromIndex);
  await sleep(DELAY_MS + 50);
  await notRendering(page);
  await armPreviewWatch(page);
  await clickOn(page, '.file-item', '', fileIndex);
  const first = await waitShown(page);
  const changes = [];
  for (let i = 0; i < REPEATS; i++) {
    await sleep(300);
    await armPreviewWatch(page);
    await clickOn(page, '[data-pane="sidebar"] button', rotations[i % rotations.length]);
    changes.push(await waitShown(page));
  }
  // Leave the rotation at 0 for the next file.
  await clickOn(page, '[data-pane="sidebar"] button', '0°');
  await sleep(DELAY_MS + 50);
  await notRendering(page);
  console.error(`${label}: first ${Math.round(first)} ms, changes ${changes.map(Math.round).join(' ')} ms`);
  return { label, first, change: median(changes) };
}

/** Longest main-thread task (long-task entries of 50 ms and more) during a 2-second drag. */
async function dragLongestTask(page, from, to) {
  await page.evaluate(() => {
    globalThis.longTasks = [];
    globalThis.longTaskObserver = new PerformanceObserver((list) => globalThis.longTasks.push(...list.getEntries().map((e) => e.duration)));
    globalThis.longTaskObserver.observe({ type: 'longtask' });
  });
  const box = await boxOf(page, '.image-box');
  const at = ([fx, fy]) => [box.x + fx * box.width, box.y + fy * box.height];
  const steps = 60;
  await page.mouse.move(...at(from));
  await page.mouse.down();
  const started = Date.now();
  for (let i = 1; i <= steps; i++) {
    const f = i / steps;
    await page.mouse.move(...at([from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * Math.sin(f * Math.PI) * 0.5 + (to[1] - from[1]) * f * 0.5]));
    const due = started + (2000 * i) / steps;
    if (due > Date.now()) await sleep(due - Date.now());
  }
  const dragMs = Date.now() - started;
  await page.mouse.up();
  await sleep(100);
  const tasks = await page.evaluate(() => {
    globalThis.longTaskObserver.disconnect();
    return globalThis.longTasks;
  });
  return { dragMs, longest: tasks.length === 0 ? 0 : Math.max(...tasks), count: tasks.length };
}

async function main() {
  const inputs = makeInputs();
  const home = freshHome();
  const app = await launch(home);
  try {
    const { page } = app;
    await (await page.$('.dropzone input[type="file"]')).setInputFiles([inputs.jpeg1, inputs.jpeg12, inputs.heic12]);
    await until(page, () => document.querySelectorAll('.file-item').length === 3);
    await clickOn(page, '[data-pane="sidebar"] [role="tab"]', '变形');
    // A first render warms up the engine (worker start, code caches).
    await until(page, () => document.querySelector('.canvas-meta')?.textContent.includes('实时'));
    await notRendering(page);

    const rows = [];
    rows.push({ ...(await previewTimes(page, '1 MP JPEG', 0, 1)), alone: median([await workerAlone(page, inputs.jpeg1, 90), await workerAlone(page, inputs.jpeg1, 180), await workerAlone(page, inputs.jpeg1, 270)]) });
    rows.push({ ...(await previewTimes(page, '12 MP JPEG', 1, 0)), alone: median([await workerAlone(page, inputs.jpeg12, 90), await workerAlone(page, inputs.jpeg12, 180), await workerAlone(page, inputs.jpeg12, 270)]) });
    rows.push({ ...(await previewTimes(page, '12 MP HEIC', 2, 0)), alone: median([await workerAlone(page, inputs.png12, 90), await workerAlone(page, inputs.png12, 180), await workerAlone(page, inputs.png12, 270)]) });

    console.log(`Live preview in the real program (Qt WebEngine), ${cpus().length} cores, load average ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
    console.log('file          first preview   option change→shown (median of 5)   worker alone   overhead (change − alone − 250 ms)');
    for (const row of rows) {
      console.log(
        `${row.label.padEnd(13)} ${ms(row.first).padStart(13)}   ${ms(row.change).padStart(33)}   ${ms(row.alone).padStart(12)}   ${ms(row.change - row.alone - DELAY_MS).padStart(10)}`,
      );
    }
    console.log('("first preview": from the click that selects the file; for HEIC it includes the conversion. "worker alone" for HEIC: the decoded PNG.)');

    // Dragging on the 12 MP photo in single-image mode.
    await clickOn(page, '.file-item', '', 1);
    await clickOn(page, '.mode-switch button', '单张精修');
    await until(page, () => document.querySelector('.image-box') !== null);
    await notRendering(page);
    const crop = await dragLongestTask(page, [0.1, 0.1], [0.8, 0.8]);
    await notRendering(page);
    await clickOn(page, '.canvas-tools .seg button', '水印');
    await clickOn(page, '[data-pane="sidebar"] button', '添加可移动水印');
    await notRendering(page);
    const watermark = await dragLongestTask(page, [0.5, 0.5], [0.15, 0.85]);
    console.log('');
    console.log(`Drag on a 12 MP photo, 60 pointer moves over ${crop.dragMs} ms: crop rectangle longest main-thread task ${crop.count === 0 ? 'none ≥ 50 ms' : ms(crop.longest)} (${crop.count} long tasks)`);
    console.log(`Drag on a 12 MP photo, 60 pointer moves over ${watermark.dragMs} ms: movable watermark longest main-thread task ${watermark.count === 0 ? 'none ≥ 50 ms' : ms(watermark.longest)} (${watermark.count} long tasks)`);
    console.log(`load average after: ${loadavg().map((v) => v.toFixed(2)).join(' ')}`);
  } finally {
    await app.close();
    home.remove();
  }
}

await main();
