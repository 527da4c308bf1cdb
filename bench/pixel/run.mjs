// Pixel-operations benchmark: the engine's operations in headless Chromium on a 4000×3000
// image, with the colour adjustment also timed as a C++ -O3 build of the same loop.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openHarness } from '../../tests/browser/harness.mjs';

const WIDTH = 4000;
const HEIGHT = 3000;
const RUNS = 7;
const ROUNDS = 3;
const here = dirname(fileURLToPath(import.meta.url));

const colourSettings = [
  { label: 'colour: brightness/contrast table', adjust: { brightness: 110, contrast: 120 } },
  { label: 'colour: table, saturation, sepia', adjust: { brightness: 110, contrast: 120, saturation: 130, sepia: 30 } },
  { label: 'colour: table, grayscale, invert', adjust: { brightness: 90, contrast: 140, grayscale: true, invert: true } },
];

/** Best of RUNS for the C++ build, with the store written plainly or hand-tuned. */
function runNative(binary, store, adjust) {
  const { brightness = 100, contrast = 100, saturation = 100, sepia = 0, grayscale, invert } = adjust;
  const args = [store, WIDTH, HEIGHT, RUNS, brightness, contrast, saturation, sepia, grayscale ? 1 : 0, invert ? 1 : 0];
  return JSON.parse(execFileSync(binary, args.map(String), { encoding: 'utf8' }));
}

/** Runs in the page: makes the image once and keeps it for the timing calls. */
async function makeImageInPage({ width, height }) {
  // The same generator as the C++ side, so both adjust the same bytes.
  const original = new Uint8ClampedArray(width * height * 4);
  let state = 0x9e3779b9;
  for (let i = 0; i < original.length; i++) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    original[i] = state >>> 24;
  }
  const fnv1a = (bytes) => {
    let hash = 2166136261;
    for (let i = 0; i < bytes.length; i++) hash = Math.imul(hash ^ bytes[i], 16777619) >>> 0;
    return hash;
  };
  /** Best time of each operation, their runs interleaved so that they meet the same memory states. */
  const timeTogether = (operations, runs) => {
    const pixels = new Uint8ClampedArray(original.length);
    const best = operations.map(() => Infinity);
    const checksums = [];
    for (let run = 0; run <= runs; run++) {
      // Each run starts at the next operation, so none always follows the same one.
      operations.forEach((_, k) => {
        const i = (k + run) % operations.length;
        const operation = operations[i];
        pixels.set(original);
        const start = performance.now();
        operation(pixels);
        const ms = performance.now() - start;
        if (run > 0) best[i] = Math.min(best[i], ms); // the first run warms up the compiler
        checksums[i] = fnv1a(pixels);
      });
    }
    return best.map((ms, i) => ({ ms, checksum: checksums[i] }));
  };
  globalThis.bench = { original, timeTogether };
}

async function timeColourInPage({ runs, colourSettings }) {
  const { applyColorAdjust } = await import('/web/engine/color-adjust.ts');
  return colourSettings.map(({ adjust }) => globalThis.bench.timeTogether([(p) => applyColorAdjust(p, adjust)], runs)[0]);
}

async function timeOthersInPage({ width, height, runs }) {
  const { applySharpen } = await import('/web/engine/sharpen.ts');
  const { boxBlur, boxBlurPass, blurRegion } = await import('/web/engine/box-blur.ts');
  const { applyMosaic, pixelateRegion } = await import('/web/engine/mosaic.ts');
  const { original, timeTogether } = globalThis.bench;
  const time = (operation) => timeTogether([operation], runs)[0];
  const rows = [{ label: 'sharpen 50', ...time((p) => applySharpen(p, width, height, 50)) }];
  const radii = [1, 8, 50];
  const blurs = timeTogether(
    radii.map((radius) => (p) => boxBlur(p, width, height, radius)),
    runs,
  );
  radii.forEach((radius, i) => rows.push({ label: `box blur radius ${radius}`, ...blurs[i] }));
  // The two passes alone, into buffers made beforehand: the blur's own work without its allocation.
  const between = new Uint8ClampedArray(original.length);
  const passes = timeTogether(
    radii.map((radius) => (p) => {
      boxBlurPass(p, between, width, height, radius, true);
      boxBlurPass(between, p, width, height, radius, false);
    }),
    runs,
  );
  radii.forEach((radius, i) => rows.push({ label: `  its two passes alone, radius ${radius}`, ...passes[i] }));
  const whole = { x: 0, y: 0, width, height };
  rows.push({ label: 'pixelate whole image, blocks of 10', ...time((p) => pixelateRegion(p, width, whole, 10)) });
  const region = { x: 1000, y: 750, width: 2000, height: 1500 };
  rows.push({ label: 'region blur 2000×1500, radius 8', ...time((p) => blurRegion(p, width, height, region, 8)) });
  const regions = [
    { x: 0.1, y: 0.1, width: 0.3, height: 0.3 },
    { x: 0.5, y: 0.5, width: 0.4, height: 0.4 },
  ];
  rows.push({ label: 'mosaic, two pixelated regions', ...time((p) => applyMosaic(p, width, height, { mode: 'pixelate', regions })) });
  // Sharpen and blur take one image-sized buffer a call; this is what a fresh one costs here.
  rows.push({ label: '(a fresh 48 MB buffer, written once)', ...time(() => new Uint8ClampedArray(original.length).fill(1)) });
  return rows;
}

const best = (a, b) => (b === undefined || a.ms <= b.ms ? a : b);

const build = mkdtempSync(join(tmpdir(), 'velmora-bench-'));
const harness = await openHarness();
let failed = false;
try {
  const binary = join(build, 'color_adjust');
  execFileSync('g++', ['-O3', '-std=c++20', '-o', binary, join(here, 'color_adjust.cpp')], { stdio: 'inherit' });
  const { page } = harness;
  await page.evaluate(makeImageInPage, { width: WIDTH, height: HEIGHT });
  // Page and C++ take turns, so that a busy spell of the machine does not favour one side.
  let colour = [];
  let native = [];
  for (let round = 0; round < ROUNDS; round++) {
    const times = await page.evaluate(timeColourInPage, { runs: RUNS, colourSettings });
    colour = times.map((t, i) => best(t, colour[i]));
    native = colourSettings.map(({ adjust }, i) => ({
      plain: best(runNative(binary, 'plain', adjust), native[i]?.plain),
      sse2: best(runNative(binary, 'sse2', adjust), native[i]?.sse2),
    }));
  }
  const rows = [
    ...colourSettings.map(({ label }, i) => ({ label, ...colour[i] })),
    ...(await page.evaluate(timeOthersInPage, { width: WIDTH, height: HEIGHT, runs: RUNS })),
  ];
  const userAgent = await page.evaluate(() => navigator.userAgent);
  const engine = userAgent.match(/Chrome\/[\d.]+/)?.[0] ?? userAgent;
  console.log(`pixel operations on ${WIDTH}×${HEIGHT}, best of ${RUNS} runs (colour: of ${ROUNDS} × ${RUNS}), ms (${engine}; C++: g++ -O3)`);
  const cell = (text, width) => String(text).padStart(width);
  console.log(`${'operation'.padEnd(38)}${cell('page', 9)}${cell('C++', 9)}${cell('ratio', 7)}${cell('C++ SSE2', 10)}${cell('ratio', 7)}`);
  rows.forEach((row, i) => {
    const cpp = native[i];
    let line = `${row.label.padEnd(38)}${cell(row.ms.toFixed(1), 9)}`;
    if (cpp !== undefined) {
      line += `${cell(cpp.plain.ms.toFixed(1), 9)}${cell((row.ms / cpp.plain.ms).toFixed(2), 7)}`;
      line += `${cell(cpp.sse2.ms.toFixed(1), 10)}${cell((row.ms / cpp.sse2.ms).toFixed(2), 7)}`;
    }
    console.log(line);
  });
  console.log('C++: the same loop with its byte store written plainly (std::lrint); C++ SSE2: that store hand-tuned.');

  const checks = [];
  native.forEach((cpp, i) => {
    const { label } = colourSettings[i];
    checks.push([`${label}: same bytes as C++`, cpp.plain.checksum === rows[i].checksum && cpp.sse2.checksum === rows[i].checksum]);
    checks.push([`${label}: within 1.5× of C++`, rows[i].ms <= 1.5 * cpp.plain.ms]);
  });
  for (const prefix of ['box blur radius', '  its two passes alone, radius']) {
    const blur = (radius) => rows.find((row) => row.label === `${prefix} ${radius}`).ms;
    const spread = Math.max(blur(1), blur(50)) / Math.min(blur(1), blur(50));
    checks.push([`${prefix.trim()} 1 vs 50: ${spread.toFixed(2)}× apart, within 1.25×`, spread <= 1.25]);
  }
  console.log('');
  for (const [label, ok] of checks) {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}`);
    failed ||= !ok;
  }
} finally {
  await harness.close();
  rmSync(build, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
