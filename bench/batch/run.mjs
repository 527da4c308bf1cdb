// Batch benchmark: 16 photos of 12 MP through the page's batch runner (its workers, in
// headless Chromium, served by the development server) and, in the same run, through vipsthumbnail and
// ImageMagick's convert, four processes at a time; WebP and JPEG at quality 0.85, long edge 1920.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { memorySampler, mib } from '../process-memory.mjs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { openHarness, repoRoot } from '../../tests/browser/harness.mjs';

const PHOTOS = 16;
const WIDTH = 4000;
const HEIGHT = 3000;
const EDGE = 1920;
const QUALITY = 85;
const PARALLEL = 4;
// Rounds alternate the three sides; each side's best round counts, which evens out other load.
const ROUNDS = 2;
const workDir = join(repoRoot, 'build', 'bench', 'batch');
const photoDir = join(workDir, 'photos');
const outDir = join(workDir, 'out');

/** Runs `jobs` (argument lists for `command`) at most PARALLEL at a time; resolves when all exit 0. */
function runPool(command, jobs, sampler) {
  let next = 0;
  const one = () =>
    new Promise((resolve, reject) => {
      const args = jobs[next++];
      const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
      sampler?.add(child.pid);
      let stderr = '';
      child.stderr.on('data', (d) => (stderr += d));
      child.on('exit', (code) => {
        sampler?.remove(child.pid);
        code === 0 ? resolve() : reject(new Error(`${command} ${args.join(' ')}: exit ${code}\n${stderr}`));
      });
    });
  const lane = async () => {
    while (next < jobs.length) await one();
  };
  return Promise.all(Array.from({ length: Math.min(PARALLEL, jobs.length) }, lane));
}

/** Deterministic photo-like frames: a seeded plasma fractal, saved as JPEG q90; made once and kept. */
async function makePhotos() {
  mkdirSync(photoDir, { recursive: true });
  const names = Array.from({ length: PHOTOS }, (_, i) => `photo-${String(i + 1).padStart(2, '0')}.jpg`);
  const missing = names.filter((name) => !existsSync(join(photoDir, name)));
  await runPool(
    'convert',
    missing.map((name) => {
      const seed = String(names.indexOf(name) + 1);
      return ['-seed', seed, '-size', `${WIDTH}x${HEIGHT}`, 'plasma:fractal', '-quality', '90', join(photoDir, name)];
    }),
  );
  return names.map((name) => join(photoDir, name));
}

function nativeSampler() {
  const live = new Set();
  const sampler = memorySampler(() => [...live]);
  return { add: (pid) => live.add(pid), remove: (pid) => live.delete(pid), stop: () => sampler.stop() };
}

function chromiumRoots(profile) {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile);
      } catch {
        return false;
      }
    })
    .map(Number);
}

const formats = [
  { label: 'WebP', mime: 'image/webp', ext: 'webp' },
  { label: 'JPEG', mime: 'image/jpeg', ext: 'jpg' },
];

async function pageRun(built, format) {
  const roots = chromiumRoots(built.profile);
  const sampler = memorySampler(() => roots);
  const out = await built.page.evaluate(
    async ({ mime, quality, edge }) => {
      const files = [...document.getElementById('bench-input').files];
      const started = performance.now();
      const output = { format: mime, quality, resize: { mode: 'longest', value: edge } };
      const { processBatch } = await import('/web/pipeline/process-batch.ts');
      const report = await processBatch(files, { output });
      const seconds = (performance.now() - started) / 1000;
      const first = report.results[0];
      return { seconds, results: report.results.length, errors: report.errors, size: first && [first.width, first.height] };
    },
    { mime: format.mime, quality: QUALITY / 100, edge: EDGE },
  );
  const peakKiB = sampler.stop();
  if (out.results !== PHOTOS) throw new Error(`page: ${out.results} results, errors ${JSON.stringify(out.errors)}`);
  return { seconds: out.seconds, peakKiB, size: out.size };
}

async function toolRun(command, jobsFor) {
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const sampler = nativeSampler();
  const started = performance.now();
  await runPool(command, jobsFor(), sampler);
  const seconds = (performance.now() - started) / 1000;
  return { seconds, peakKiB: sampler.stop() };
}

/** The faster round's figures, with the higher memory peak of the two. */
function best(kept, round) {
  if (kept === undefined) return round;
  return { ...(round.seconds < kept.seconds ? round : kept), peakKiB: Math.max(kept.peakKiB, round.peakKiB) };
}

const photos = await makePhotos();
console.log(
  `batch bench: ${PHOTOS} photos ${WIDTH}x${HEIGHT} (JPEG q90) → long edge ${EDGE}, quality ${QUALITY}, ` +
    `${PARALLEL} at a time, ${cpus().length} logical processors, best of ${ROUNDS} rounds`,
);
console.log(`vips ${execFileSync('vips', ['--version']).toString().trim()}, ${execFileSync('convert', ['-version']).toString().split('\n')[0]}`);

// The page's runner is reached as a module: the built page exposes no entry point of its own.
const built = await openHarness();
const rows = [];
try {
  await built.page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    input.id = 'bench-input';
    document.body.append(input);
  });
  await built.page.setInputFiles('#bench-input', photos);
  // One untimed pass, so that disk caches and the engine's first-run costs count for no side.
  await built.page.evaluate(async () => {
    const { processBatch } = await import('/web/pipeline/process-batch.ts');
    await processBatch([...document.getElementById('bench-input').files].slice(0, 4), { output: { format: 'image/jpeg' } });
  });
  for (const format of formats) {
    const row = { format: format.label };
    for (let round = 0; round < ROUNDS; round++) {
      row.page = best(row.page, await pageRun(built, format));
      const vipsJobs = photos.map((p, i) => [p, '-s', `${EDGE}x${EDGE}`, '-o', `${join(outDir, `v${i}.${format.ext}`)}[Q=${QUALITY}]`]);
      row.vips = best(row.vips, await toolRun('vipsthumbnail', () => vipsJobs));
      const magickJobs = photos.map((p, i) => [p, '-resize', `${EDGE}x${EDGE}`, '-quality', String(QUALITY), join(outDir, `m${i}.${format.ext}`)]);
      row.magick = best(row.magick, await toolRun('convert', () => magickJobs));
    }
    rows.push(row);
  }
} finally {
  await built.close();
}

console.log(`load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
const rate = (r) => PHOTOS / r.seconds;
for (const { format, page, vips, magick } of rows) {
  console.log(`\n${format} (page output ${page.size.join('x')})`);
  console.log(`  page processBatch  ${rate(page).toFixed(2)} images/s  (${page.seconds.toFixed(2)} s)  peak ${mib(page.peakKiB)} (whole browser)`);
  console.log(`  vipsthumbnail      ${rate(vips).toFixed(2)} images/s  (${vips.seconds.toFixed(2)} s)  peak ${mib(vips.peakKiB)}`);
  console.log(`  convert            ${rate(magick).toFixed(2)} images/s  (${magick.seconds.toFixed(2)} s)  peak ${mib(magick.peakKiB)}`);
  console.log(`  page/vips ${(rate(page) / rate(vips)).toFixed(2)}×   page/convert ${(rate(page) / rate(magick)).toFixed(2)}×`);
}
