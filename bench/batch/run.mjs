// Batch benchmark: 16 photos of 12 MP through the real program (the Qt WebEngine build under
// Xvfb) and, in the same run and interleaved with it, through vipsthumbnail, ImageMagick's
// convert and the built page in headless Chromium; WebP and JPEG at quality 0.85, long edge
// 1920, four at a time; then the same frames as HEIC, the program beside vipsthumbnail.
//
//   node bench/batch/run.mjs [--rounds N] [--heic-rounds N] [--only webp,jpeg,heic] [--steps]
//                            [--program build/native/velmora] [--dist dist]   (another build to compare)
// --steps adds the median time of each pipeline step per file inside the program's workers, and
// the same for full-size PNG, written by the program and by the engine's canvas encoder.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { HEIGHT, PHOTOS, WIDTH, makeHeics, makePhotos, workDir } from './inputs.mjs';
import { poolSampler } from './memory.mjs';
import { heicSteps, openChromium, openProgram } from './pages.mjs';
import { runPool } from './pool.mjs';
import { pipelineSteps, printSteps } from './steps.mjs';

// The program needs a display; without one, run this same command under Xvfb.
if (!process.env.DISPLAY) {
  const xvfb = ['-a', '-s', '-screen 0 1920x1200x24', process.execPath, ...process.argv.slice(1)];
  process.exit(spawnSync('xvfb-run', xvfb, { stdio: 'inherit' }).status ?? 1);
}

const { values: args } = parseArgs({
  options: { rounds: { type: 'string', default: '3' }, 'heic-rounds': { type: 'string', default: '2' }, only: { type: 'string', default: 'webp,jpeg,heic' }, program: { type: 'string' }, dist: { type: 'string' }, steps: { type: 'boolean', default: false } },
});
const EDGE = 1920;
// The workbench's default quality (0.85) and its 1920 px preset.
const QUALITY = 85;
const PARALLEL = 4;
const outDir = join(workDir, 'out');
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

const formats = [
  { key: 'webp', label: 'WebP', mime: 'image/webp', ext: 'webp', rounds: Number(args.rounds), heic: false },
  { key: 'jpeg', label: 'JPEG', mime: 'image/jpeg', ext: 'jpg', rounds: Number(args.rounds), heic: false },
  { key: 'heic', label: 'HEIC → WebP', mime: 'image/webp', ext: 'webp', rounds: Number(args['heic-rounds']), heic: true },
].filter((format) => args.only.split(',').includes(format.key));

async function toolRun(command, jobs) {
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const sampler = poolSampler();
  const started = performance.now();
  await runPool(command, jobs, PARALLEL, sampler);
  const seconds = (performance.now() - started) / 1000;
  return { seconds, ...sampler.stop() };
}

/** The sides of one format, each a function that times one round. */
function sidesFor(format, photos, heics, program, chromium) {
  const inputs = format.heic ? heics : photos;
  const page = (side) => () => side.run({ paths: inputs, mime: format.mime });
  const vips = () =>
    toolRun('vipsthumbnail', inputs.map((p, i) => [p, '-s', `${EDGE}x${EDGE}`, '-o', `${join(outDir, `v${i}.${format.ext}`)}[Q=${QUALITY}]`]));
  const magick = () =>
    toolRun('convert', inputs.map((p, i) => [p, '-resize', `${EDGE}x${EDGE}`, '-quality', String(QUALITY), join(outDir, `m${i}.${format.ext}`)]));
  return [
    { name: 'program', run: page(program) },
    { name: 'vipsthumbnail', run: vips },
    ...(format.heic ? [] : [{ name: 'convert', run: magick }]),
    { name: 'chromium', run: page(chromium) },
  ];
}

/** The faster round's figures, with the highest memory peaks seen in any round. */
function best(kept, round) {
  if (kept === undefined) return round;
  const faster = round.seconds < kept.seconds ? round : kept;
  return { ...faster, rssKiB: Math.max(kept.rssKiB, round.rssKiB), pssKiB: Math.max(kept.pssKiB, round.pssKiB) };
}

const photos = await makePhotos();
const heics = formats.some((f) => f.heic) ? await makeHeics(photos) : [];
console.log(
  `batch bench: ${PHOTOS} photos ${WIDTH}x${HEIGHT} (JPEG q90; HEIC by heif-enc q90) → long edge ${EDGE}, quality ${QUALITY}, ` +
    `${PARALLEL} at a time, ${cpus().length} logical processors`,
);
console.log(`vips ${execFileSync('vips', ['--version']).toString().trim()}, ${execFileSync('convert', ['-version']).toString().split('\n')[0]}`);
console.log(`load average at the start: ${load()}`);

const program = await openProgram({ program: args.program && resolve(args.program) });
const chromium = await openChromium({ distDir: args.dist && resolve(args.dist) });
console.log(`program: ${program.version} (Qt WebEngine); headless: ${chromium.version}`);
const rows = [];
let steps;
let pipeline;
try {
  if (heics.length > 0) await program.addFiles('bench-heic', heics);
  // One untimed pass, so that disk caches and the engine's first-run costs count for no side.
  for (const side of [program, chromium]) await side.run({ paths: photos, mime: 'image/jpeg' });
  let turn = 0;
  for (const format of formats) {
    const sides = sidesFor(format, photos, heics, program, chromium);
    const kept = {};
    const loads = [];
    for (let round = 0; round < format.rounds; round++) {
      // Each round starts with the next side, so no side always runs after the same one.
      for (let k = 0; k < sides.length; k++) {
        const side = sides[(turn + k) % sides.length];
        kept[side.name] = best(kept[side.name], await side.run());
      }
      turn += 1;
      loads.push(loadavg()[0]);
    }
    rows.push({ format, kept, loads });
    console.log(`  ${format.label}: ${format.rounds} rounds done, load average ${load()}`);
  }
  // The extra splits come last; one that fails loses none of the figures above.
  const extra = async (label, measure) => {
    try {
      const out = await measure();
      console.log(`  ${label} done, load average ${load()}`);
      return out;
    } catch (error) {
      console.log(`  ${label} failed: ${error.message}`);
      return undefined;
    }
  };
  if (args.steps) {
    // PNG at full size, the program's writer beside the engine's canvas encoder that it replaced.
    const png = [{ format: 'image/png' }, { format: 'image/png', canvasEncoder: true }];
    const outputs = [...formats.filter((f) => !f.heic).map((f) => ({ format: f.mime, quality: QUALITY / 100, maxEdge: EDGE })), ...png];
    pipeline = await extra('pipeline steps', () => pipelineSteps(program.page, photos, outputs, PARALLEL));
  }
  if (heics.length > 0) steps = await extra('HEIC steps', () => heicSteps(program.page));
} finally {
  await program.close();
  await chromium.close();
}

const rate = (r) => PHOTOS / r.seconds;
const mib = (kib) => `${(kib / 1024).toFixed(0)}`;
const labels = { program: 'program (Qt WebEngine)', vipsthumbnail: 'vipsthumbnail', convert: 'ImageMagick convert', chromium: 'page in headless Chromium' };
console.log(`\nload average at the end: ${load()}`);
for (const { format, kept, loads } of rows) {
  console.log(`\n${format.label}, best of ${format.rounds} (1-min load during the rounds ${loads.map((l) => l.toFixed(1)).join(', ')})`);
  console.log('  | side | images/s | seconds | peak RSS MiB | peak PSS MiB |');
  console.log('  |---|---|---|---|---|');
  for (const [name, r] of Object.entries(kept)) {
    console.log(`  | ${labels[name]} | ${rate(r).toFixed(2)} | ${r.seconds.toFixed(2)} | ${mib(r.rssKiB)} | ${mib(r.pssKiB)} |`);
  }
  const ratio = (other) => (kept[other] ? `${(rate(kept.program) / rate(kept[other])).toFixed(2)}` : '–');
  console.log(`  program ÷ vipsthumbnail ${ratio('vipsthumbnail')}   ÷ convert ${ratio('convert')}   ÷ headless Chromium ${ratio('chromium')}`);
}
if (pipeline !== undefined) printSteps(pipeline, PHOTOS, PARALLEL);
if (steps !== undefined) {
  const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
  const mb = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;
  console.log(`\nOne HEIC conversion alone in the program (${steps.width}x${steps.height}, PNG ${mb(steps.pngBytes)}), best of 3:`);
  console.log(`  whole conversion ${s(steps.total)} = PNG write ${s(steps.encode)} + wasm decode and the rest ${s(steps.rest)}`);
  console.log(`  (the engine's canvas PNG encode of the same frame: ${s(steps.canvasEncode)}, ${mb(steps.canvasBytes)})`);
  console.log(`  (the pipeline then decodes that PNG again: ${s(steps.decodePng)})`);
}
