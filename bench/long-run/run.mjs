// A long run in the real program under Xvfb, as a user makes one: 300 photos of 12 MP imported
// through the real folder dialog, long edge 1920, run to the end from the run button. Reports
// the peak memory of the program's whole process tree beside the batch's size, how the progress
// bar advanced, and how fast the window answered a click on the language switch during the run.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readdirSync, rmSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';
import { answerFolderDialog } from '../../tests/e2e/native.mjs';
import { centreOf, chooseOption, click, until } from '../../tests/e2e/journey/ui.mjs';
import { memorySampler, memorySamplerThread, mib } from '../process-memory.mjs';
import { printLongTasks, startTrace } from '../trace.mjs';

// [count] [--program PATH] [--trace]: another number of photos, another build of the program; the
// long tasks of the third and fourth clicks split by a trace (which slows those two clicks).
const at = process.argv.indexOf('--program');
const program = at < 0 ? undefined : process.argv[at + 1];
const tracing = process.argv.includes('--trace');
const count = Number(process.argv.slice(2).find((arg, i, all) => /^\d+$/.test(arg) && all[i - 1] !== '--program') ?? 300);
const folder = join(repoRoot, 'build', 'bench', 'long-run', 'photos');

/** `count` photo files: 30 seeded 4000×3000 plasma frames as JPEG q90, each under several names. */
function photos() {
  mkdirSync(folder, { recursive: true });
  const frames = 30;
  for (let seed = 1; seed <= frames; seed++) {
    const frame = join(folder, '..', `frame-${seed}.jpg`);
    if (!existsSync(frame)) execFileSync('convert', ['-seed', String(seed), '-size', '4000x3000', 'plasma:fractal', '-quality', '90', frame]);
  }
  for (let i = 0; i < count; i++) {
    const path = join(folder, `IMG_${String(i + 1).padStart(4, '0')}.jpg`);
    if (!existsSync(path)) copyFileSync(join(folder, '..', `frame-${(i % frames) + 1}.jpg`), path);
  }
  // An earlier run with more photos left more in the folder, which the import would take too.
  for (const name of readdirSync(folder)) if (Number(/^IMG_(\d+)\.jpg$/.exec(name)?.[1] ?? 0) > count) rmSync(join(folder, name));
  return readdirSync(folder).reduce((sum, name) => sum + statSync(join(folder, name)).size, 0);
}

const bytes = photos();
const home = freshHome();
const app = await launch(home, program === undefined ? {} : { program });
try {
  const page = app.page;
  await until(page, () => document.querySelector('.dropzone') !== null);
  const idle = memorySampler(() => [app.child.pid]).stop();
  await click(page, '[data-pane="rail"] .pane-body > button');
  await answerFolderDialog('选择图片文件夹', folder);
  await until(page, (n) => document.querySelectorAll('.file-list > li').length === n, count, 600000);
  // The list grows a few items a frame: a folder other than the one typed into the dialog (its
  // parent also holds the frames) would pass the count on its way to more.
  await sleep(1000);
  const listed = await page.evaluate(() => document.querySelectorAll('.file-list > li').length);
  if (listed !== count) throw new Error(`the folder dialog gave ${listed} files, not the ${count} of ${folder}`);
  await chooseOption(page, '#resize', 'l1920');

  // The page's own clock (on the same machine's time) at each press and at each change of the
  // rail's heading, so a click's time splits into its way in, the page's work and the way back.
  await page.evaluate(() => {
    const probe = { pressed: 0, changed: 0 };
    addEventListener('pointerdown', () => (probe.pressed = performance.timeOrigin + performance.now()), true);
    const heading = document.querySelector('[data-pane="rail"] h2');
    // The frame that paints the new text.
    const painted = () => requestAnimationFrame(() => (probe.changed = performance.timeOrigin + performance.now()));
    new MutationObserver(painted).observe(heading, { childList: true, characterData: true, subtree: true });
    window.clickProbe = probe;
  });
  const splits = [];
  const sampler = memorySamplerThread([app.child.pid]);
  const started = Date.now();
  await click(page, '.pane-foot button.primary');
  const latencies = [];
  const progress = [];
  let language = 'EN';
  while (await page.evaluate(() => document.querySelector('.progress-bar') !== null || document.querySelector('.results') === null)) {
    await sleep(2000);
    progress.push(await page.evaluate(() => document.querySelector('.progress-bar > *')?.style.width ?? 'done'));
    // A click on the language switch, and the time until the rail's heading shows the other language.
    const heading = language === 'EN' ? 'Files' : '素材';
    const trace = tracing && (progress.length === 3 || progress.length === 4) ? await startTrace(app.browser, page) : undefined;
    const clicked = Date.now();
    const at = await centreOf(page, '.lang-switch button', language);
    const located = Date.now();
    await page.mouse.click(...at);
    await until(page, (text) => document.querySelector('[data-pane="rail"] h2').textContent === text, heading, 60000);
    const seen = Date.now();
    latencies.push(seen - clicked);
    const { pressed, changed } = await page.evaluate(() => window.clickProbe);
    splits.push({ locate: located - clicked, press: pressed - located, render: changed - pressed, notice: seen - changed });
    if (trace !== undefined) printLongTasks(`trace of click ${progress.length} (${latencies[latencies.length - 1]} ms)`, await trace.stop(join(repoRoot, 'build', 'bench', 'long-run', `trace-click-${progress.length}.json`)));
    language = language === 'EN' ? '中文' : 'EN';
  }
  const seconds = (Date.now() - started) / 1000;
  const peak = await sampler.stop();
  const title = await page.evaluate(() => document.querySelector('[data-pane="rail"] .results-head h3').textContent);
  latencies.sort((a, b) => a - b);
  console.log(`long run: ${count} photos of 12 MP (${(bytes / 2 ** 20).toFixed(0)} MiB on disk), WebP q0.85, long edge 1920, in the real program`);
  console.log(`  ${title} in ${seconds.toFixed(1)} s (${(count / seconds).toFixed(2)} img/s)`);
  console.log(`  peak memory of the program's processes ${mib(peak)} (idle ${mib(idle)})`);
  console.log(`  progress seen every 2 s: ${progress.join(' ')}`);
  console.log(`  language-switch click to new text: median ${latencies[latencies.length >> 1]} ms, worst ${latencies[latencies.length - 1]} ms over ${latencies.length} clicks`);
  const median = (values) => values.sort((a, b) => a - b)[values.length >> 1].toFixed(0);
  const worst = (values) => Math.max(...values).toFixed(0);
  const parts = [
    ['finding the button (a script call into the page)', 'locate'],
    ['the press reaching the page', 'press'],
    ['press to the frame with the new text', 'render'],
    ['that frame to the bench seeing it (polled every 100 ms)', 'notice'],
  ];
  console.log(`  press sent to the frame with the new text: median ${median(splits.map((s) => s.press + s.render))} ms, worst ${worst(splits.map((s) => s.press + s.render))} ms`);
  for (const [label, key] of parts) console.log(`    ${label}: median ${median(splits.map((s) => s[key]))} ms, worst ${worst(splits.map((s) => s[key]))} ms`);
  console.log(`  load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
} finally {
  await app.close();
  home.remove();
}
