// Batch memory benchmark, in the real program under Xvfb: four 16000×16000 PNGs, then 200
// ordinary photos (12 MP JPEGs), through the page's worker pool and the program's own worker
// script, once with the pixel budget and once with none (every worker starting its next file at
// once, as the pool did before the budget). Peak memory of the program's whole process tree.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { freshHome, launch } from '../../tests/e2e/shell.mjs';
import { bundleForPage } from '../../tests/e2e/native.mjs';
import { memorySampler, mib } from '../process-memory.mjs';
import { hugePngs, workDir } from './inputs.mjs';

// Which sides to run: "budget", "none" or both (the default). "none" with the huge images needs
// about 8 GB; on a shared machine run it only when that much is free.
const sides = process.argv[2] ? [process.argv[2]] : ['budget', 'none'];
// And which sets: "huge", "photos" or both (the default).
const only = process.argv[3];

/** 200 photo files: 20 seeded 4000×3000 plasma frames as JPEG q90, each under ten names. */
function photos() {
  const dir = join(workDir, 'photos');
  mkdirSync(dir, { recursive: true });
  const paths = [];
  for (let seed = 1; seed <= 20; seed++) {
    const source = join(dir, `frame-${seed}.jpg`);
    if (!existsSync(source))
      execFileSync('convert', ['-seed', String(seed), '-size', '4000x3000', 'plasma:fractal', '-quality', '90', source]);
    for (let copy = 1; copy <= 10; copy++) {
      const path = join(dir, `photo-${seed}-${copy}.jpg`);
      if (!existsSync(path)) copyFileSync(source, path);
      paths.push(path);
    }
  }
  return paths;
}

async function runBatch(app, paths, side) {
  // The remote-debugging connection takes at most 50 MB of files a call: one chooser per group.
  const groups = Array.from({ length: Math.ceil(paths.length / 10) }, (_, i) => paths.slice(i * 10, i * 10 + 10));
  await app.page.evaluate((count) => {
    document.querySelectorAll('.bench-input').forEach((input) => input.remove());
    for (let i = 0; i < count; i++) {
      const input = document.createElement('input');
      input.type = 'file';
      input.multiple = true;
      input.className = 'bench-input';
      input.id = `bench-input-${i}`;
      document.body.append(input);
    }
  }, groups.length);
  for (const [i, group] of groups.entries()) await app.page.setInputFiles(`#bench-input-${i}`, group, { timeout: 300000 });
  const sampler = memorySampler(() => [app.child.pid]);
  const out = await app.page.evaluate(async (side) => {
    const files = [...document.querySelectorAll('.bench-input')].flatMap((input) => [...input.files]);
    const spawn = () => new Worker('assets/worker-ByvoPxkz.js', { type: 'module' });
    const started = performance.now();
    const output = { format: 'image/jpeg', quality: 0.85, resize: { mode: 'longest', value: 1920 } };
    // No budget: every request admitted at once.
    const unlimited = { acquire: (pixels) => pixels, release: () => {} };
    const report = await window.batchPool.processWithWorkers(files, { output }, undefined, 4, spawn, side === 'none' ? unlimited : undefined);
    return { seconds: (performance.now() - started) / 1000, results: report.results.length, errors: report.errors };
  }, side);
  return { ...out, peakKiB: sampler.stop() };
}

const sets = [
  ...(only === 'photos' ? [] : [['four 16000×16000 PNGs', hugePngs()]]),
  ...(only === 'huge' ? [] : [['200 photos of 12 MP', photos()]]),
];
console.log(`memory bench: JPEG q0.85, long edge 1920, 4 workers, in the real program`);
for (const side of sides) {
  const home = freshHome();
  const app = await launch(home);
  try {
    await app.page.addScriptTag({ content: await bundleForPage('web/pipeline/process-with-workers.ts', 'batchPool') });
    const idle = memorySampler(() => [app.child.pid]).stop();
    for (const [label, paths] of sets) {
      const run = await runBatch(app, paths, side);
      console.log(
        `  ${side === 'budget' ? 'pixel budget' : 'no budget   '}  ${label.padEnd(22)} peak ${mib(run.peakKiB).padStart(9)} (idle ${mib(idle)})  ` +
          `${run.seconds.toFixed(1)} s  ${run.results} results, ${run.errors.length} errors ${run.errors.length ? JSON.stringify(run.errors[0]) : ''}`,
      );
    }
  } finally {
    await app.close();
    home.remove();
  }
}
console.log(`load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
