// A photographer's folder import in the real program under Xvfb: a tree of 1200 camera-like
// 4000×3000 JPEGs (2.5–5.3 MB each, 12 folders) through the rail's import button and the
// program's own folder dialog, repeated in fresh programs. Prints each import's time, whether
// every photo reached the rail, the shell process's own peak (VmHWM) and the whole process
// tree's peak memory, and how many of the imports listed every photo.
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';
import { answerFolderDialog } from '../../tests/e2e/native.mjs';
import { click, until } from '../../tests/e2e/journey/ui.mjs';
import { memorySamplerThread, mib } from '../process-memory.mjs';

// [--rounds N] [--count N] [--program PATH] [--remove]: imports to run, photos in the tree, another
// build, and deleting the tree (several GB) at the end.
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const rounds = Number(option('--rounds', 6));
const count = Number(option('--count', 1200));
const program = option('--program', undefined);
const folders = 12;
const base = join(repoRoot, 'build', 'bench', 'folder-import');
const tree = join(base, 'tree');
// Not beside the tree: a dialog that lands on the tree's parent would import them too.
const frameFolder = join(repoRoot, 'build', 'bench', 'folder-import-frames');

// Ten seeded frames of plasma with camera-like grain: the grain and the quality set each one's
// size, from about 2.5 MB (quality 88) to 5.3 MB (quality 90).
const frames = [
  ...[0.36, 0.377, 0.394, 0.411].map((grain) => ({ grain, quality: 88 })),
  ...[0.3, 0.317, 0.334, 0.351, 0.368, 0.385].map((grain) => ({ grain, quality: 90 })),
];

/** The tree: `count` photos over 12 folders, each a copy of a frame with its own bytes at the end. */
function photoTree() {
  mkdirSync(frameFolder, { recursive: true });
  const made = frames.map(({ grain, quality }, i) => {
    const path = join(frameFolder, `frame-${i}.jpg`);
    if (!existsSync(path))
      execFileSync('convert', ['-seed', String(i + 1), '-size', '4000x3000', 'plasma:fractal', '-blur', '0x2', '-seed', String(i + 1),
        '-attenuate', String(grain), '+noise', 'Gaussian', '-quality', String(quality), path]);
    return path;
  });
  const have = existsSync(tree) ? readdirSync(tree).reduce((n, f) => n + readdirSync(join(tree, f)).length, 0) : 0;
  if (have !== count) rmSync(tree, { recursive: true, force: true });
  for (let i = 0; i < count && have !== count; i++) {
    const folder = join(tree, `DCIM-${String((i % folders) + 1).padStart(2, '0')}`);
    mkdirSync(folder, { recursive: true });
    const path = join(folder, `IMG_${String(i + 1).padStart(4, '0')}.jpg`);
    copyFileSync(made[(i * 7) % made.length], path);
    // Bytes after the image's end, so no two files are the same.
    appendFileSync(path, `velmora-bench-${String(i).padStart(8, '0')}`);
  }
  const sizes = readdirSync(tree).flatMap((f) => readdirSync(join(tree, f)).map((n) => statSync(join(tree, f, n)).size));
  return { bytes: sizes.reduce((a, b) => a + b, 0), smallest: Math.min(...sizes), largest: Math.max(...sizes) };
}

const kib = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);

/** One import in a fresh program: its seconds, the photos the run button counts, the peaks. */
async function importOnce() {
  const home = freshHome();
  const app = await launch(home, program === undefined ? {} : { program });
  const failures = [];
  app.page.on('console', (message) => {
    if (message.type() === 'error') failures.push(message.text());
  });
  try {
    const page = app.page;
    await until(page, () => document.querySelector('.dropzone') !== null);
    const idleShell = kib(app.child.pid, 'VmRSS');
    const sampler = memorySamplerThread([app.child.pid]);
    let shellPeak = 0;
    const shellSampler = setInterval(() => (shellPeak = Math.max(shellPeak, kib(app.child.pid, 'VmRSS'))), 100);
    await click(page, '[data-pane="rail"] .pane-body > button', '导入文件夹');
    await answerFolderDialog('选择图片文件夹', tree);
    const started = Date.now();
    // The program's own sign that the import ended, in whatever way: the button is ready again.
    await until(page, () => {
      const button = [...document.querySelectorAll('[data-pane="rail"] .pane-body > button')].find((b) => b.textContent.includes('导入'));
      return button !== undefined && !button.disabled && button.textContent.includes('导入文件夹');
    }, undefined, 900000);
    const seconds = (Date.now() - started) / 1000;
    clearInterval(shellSampler);
    const treePeak = await sampler.stop();
    const listed = await page.evaluate(() => Number(/(\d+)/.exec(document.querySelector('.pane-foot button.primary')?.textContent ?? '')?.[1] ?? 0));
    const shellHwm = kib(app.child.pid, 'VmHWM');
    const shellAfter = kib(app.child.pid, 'VmRSS');
    return { seconds, listed, shellPeak: Math.max(shellPeak, shellHwm), shellAfter, idleShell, treePeak, failures };
  } finally {
    await app.close();
    home.remove();
  }
}

const { bytes, smallest, largest } = photoTree();
console.log(`folder import: ${count} JPEGs of 4000×3000 in ${folders} folders, ${(bytes / 2 ** 30).toFixed(2)} GiB ` +
  `(${(smallest / 1e6).toFixed(1)}–${(largest / 1e6).toFixed(1)} MB each), ${rounds} imports, each in a fresh program`);
console.log(`  load average at the start: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
const results = [];
for (let round = 1; round <= rounds; round++) {
  const r = await importOnce();
  results.push(r);
  const outcome = r.listed === count ? 'all listed' : `FAILED, ${r.listed} listed`;
  console.log(`  import ${round}: ${outcome} in ${r.seconds.toFixed(1)} s; shell peak ${mib(r.shellPeak)} (idle ${mib(r.idleShell)}, ` +
    `after ${mib(r.shellAfter)}), process tree peak ${mib(r.treePeak)}` + (r.failures.length ? `; page errors: ${r.failures.slice(0, 3).join(' | ')}` : ''));
}
const complete = results.filter((r) => r.listed === count);
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[values.length >> 1];
console.log(`  ${complete.length} of ${rounds} imports listed every photo`);
if (complete.length > 0) console.log(`  complete imports: median ${median(complete.map((r) => r.seconds)).toFixed(1)} s, slowest ${Math.max(...complete.map((r) => r.seconds)).toFixed(1)} s`);
console.log(`  shell peak: median ${mib(median(results.map((r) => r.shellPeak)))}, largest ${mib(Math.max(...results.map((r) => r.shellPeak)))}; ` +
  `process tree peak: median ${mib(median(results.map((r) => r.treePeak)))}, largest ${mib(Math.max(...results.map((r) => r.treePeak)))}`);
console.log(`  load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
if (process.argv.includes('--remove')) for (const folder of [base, frameFolder]) rmSync(folder, { recursive: true, force: true });
