// PNG bench: photos and graphics through the real program's PNG output (the Qt WebEngine build
// under Xvfb, the engine's own encode run in its page) beside the engine's canvas PNG encoder (what
// outputs used before), oxipng -o 2 (its wasm build from npm, single thread), ImageMagick's
// convert, and optipng -o2 and pngcrush when they are installed. Prints per file the bytes and
// time of each, the program's bytes ÷ oxipng's, ÷ ImageMagick's and ÷ the input's (each input is a
// PNG of zlib level 6), the medians, and whether every output decodes to the canvas encoder's pixels.
//
//   node bench/png/run.mjs [--program build/native/velmora] [--only photos,graphics]
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import optimise, { init as initOxipng } from '@jsquash/oxipng/optimise.js';
import { openProgram } from '../batch/pages.mjs';
import { bundledScript } from '../script-bundle.mjs';
import { addDiskFiles } from '../../tests/support/file-input.mjs';
import { makeInputs, workDir } from './inputs.mjs';

if (!process.env.DISPLAY) {
  const xvfb = ['-a', '-s', '-screen 0 1920x1200x24', process.execPath, ...process.argv.slice(1)];
  process.exit(spawnSync('xvfb-run', xvfb, { stdio: 'inherit' }).status ?? 1);
}

const { values: args } = parseArgs({ options: { program: { type: 'string' }, only: { type: 'string', default: 'photos,graphics' } } });
const outDir = join(workDir, 'out');
rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });

const require = createRequire(import.meta.url);
await initOxipng(readFileSync(join(dirname(require.resolve('@jsquash/oxipng/package.json')), 'codec/pkg/squoosh_oxipng_bg.wasm')));

const onPath = (tool) => spawnSync('sh', ['-c', `command -v ${tool}`]).status === 0;
const timed = (work) => {
  const started = performance.now();
  work();
  return performance.now() - started;
};
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const rgba = (path) => execFileSync('convert', [path, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 30 });

/** The tools beside the program: each writes `out` from `input` with the same pixels. */
const tools = [
  { name: 'oxipng -o 2', run: async (input, out) => writeFileSync(out, new Uint8Array(await optimise(readFileSync(input), { level: 2 }))) },
  { name: 'ImageMagick', run: (input, out) => execFileSync('convert', [input, out]) },
  ...(onPath('optipng') ? [{ name: 'optipng -o2', run: (input, out) => execFileSync('optipng', ['-quiet', '-o2', '-out', out, input]) }] : []),
  ...(onPath('pngcrush') ? [{ name: 'pngcrush', run: (input, out) => execFileSync('pngcrush', ['-q', input, out]) }] : []),
];
const missing = ['optipng', 'pngcrush'].filter((tool) => !onPath(tool));

/** In the program's page: each file decoded and encoded by the engine as the pipeline does, and by the canvas encoder. */
async function programOutputs(page, id) {
  return page.evaluate(async (id) => {
    const { decodeImage, encodeOutput, normalizeOutputSpec, applyTransform } = globalThis.velmoraPng;
    const base64 = async (blob) => {
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const best = async (encode) => {
      let ms = Infinity;
      let blob;
      for (let run = 0; run < 2; run++) {
        const started = performance.now();
        blob = await encode();
        ms = Math.min(ms, performance.now() - started);
      }
      return { ms, png: await base64(blob) };
    };
    const out = [];
    for (const file of document.getElementById(id).files) {
      const bitmap = await decodeImage(file);
      const surface = applyTransform(bitmap, undefined);
      bitmap.close();
      surface.getContext('2d').getImageData(0, 0, 1, 1);
      const program = await best(() => encodeOutput(surface, normalizeOutputSpec({ format: 'image/png' })));
      const canvas = await best(() => surface.convertToBlob({ type: 'image/png' }));
      out.push({ name: file.name, program, canvas });
    }
    return out;
  }, id);
}

const kinds = args.only.split(',');
const inputs = Object.fromEntries(kinds.map((kind) => [kind, makeInputs(kind)]));
console.log(`PNG bench: ${kinds.map((kind) => `${inputs[kind].length} ${kind}`).join(', ')}; load average at the start ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
if (missing.length > 0) console.log(`(install ${missing.join(' and ')} for ${missing.length > 1 ? 'their columns' : 'its column'}: apt-get install ${missing.join(' ')})`);

const program = await openProgram({ program: args.program && resolve(args.program) });
console.log(`program: ${program.version} (Qt WebEngine)`);
const results = {};
try {
  await program.page.addScriptTag({ content: await bundledScript('bench/png/engine-script.mjs', 'velmoraPng') });
  for (const kind of kinds) {
    await addDiskFiles(program.page, `bench-${kind}`, inputs[kind]);
    results[kind] = await programOutputs(program.page, `bench-${kind}`);
  }
} finally {
  await program.close();
}

const kib = (bytes) => (bytes / 1024).toFixed(0);
let allIdentical = true;
for (const kind of kinds) {
  console.log(`\n${kind}: KiB (ms per file; the program's and the canvas encoder's best of 2, in the program's page)`);
  console.log(`  | file | input | program | canvas encoder (before) | ${tools.map((t) => t.name).join(' | ')} | ÷ oxipng | ÷ ImageMagick | ÷ input | pixels |`);
  console.log(`  |---|---|---|---|${tools.map(() => '---').join('|')}|---|---|---|---|`);
  const ratios = { oxipng: [], magick: [], input: [], before: [] };
  for (const [i, input] of inputs[kind].entries()) {
    const { program: ours, canvas } = results[kind][i];
    const stem = join(outDir, `${kind}-${basename(input, '.png')}`);
    writeFileSync(`${stem}.program.png`, Buffer.from(ours.png, 'base64'));
    writeFileSync(`${stem}.canvas.png`, Buffer.from(canvas.png, 'base64'));
    const cells = [];
    const sizes = {};
    for (const tool of tools) {
      const out = `${stem}.${tool.name.split(' ')[0].toLowerCase()}.png`;
      const started = performance.now();
      await tool.run(input, out);
      const ms = performance.now() - started;
      sizes[tool.name] = statSync(out).size;
      cells.push(`${kib(sizes[tool.name])} (${ms.toFixed(0)})`);
    }
    const bytes = statSync(`${stem}.program.png`).size;
    const inputBytes = statSync(input).size;
    // The canvas encoder's pixels are the ones outputs had before (transparent pixels' colour is
    // lost in the engine's premultiplied canvas, so those may differ from the input's).
    const identical = rgba(`${stem}.program.png`).equals(rgba(`${stem}.canvas.png`));
    allIdentical &&= identical;
    const ratio = (other) => bytes / other;
    ratios.oxipng.push(ratio(sizes['oxipng -o 2']));
    ratios.magick.push(ratio(sizes.ImageMagick));
    ratios.input.push(ratio(inputBytes));
    ratios.before.push(ratio(statSync(`${stem}.canvas.png`).size));
    console.log(
      `  | ${basename(input)} | ${kib(inputBytes)} | ${kib(bytes)} (${ours.ms.toFixed(0)}) | ${kib(statSync(`${stem}.canvas.png`).size)} (${canvas.ms.toFixed(0)}) | ${cells.join(' | ')} | ` +
        `${ratios.oxipng.at(-1).toFixed(3)} | ${ratios.magick.at(-1).toFixed(3)} | ${ratios.input.at(-1).toFixed(3)} | ${identical ? 'same' : 'DIFFER'} |`,
    );
  }
  const m = (list) => median(list).toFixed(3);
  console.log(`  median: program ÷ oxipng -o 2 ${m(ratios.oxipng)}, ÷ ImageMagick ${m(ratios.magick)}, ÷ input ${m(ratios.input)} (largest ${Math.max(...ratios.input).toFixed(3)}), ÷ canvas encoder ${m(ratios.before)}`);
}
console.log(`\nevery output decodes to the pixels of the canvas encoder's: ${allIdentical ? 'yes' : 'NO'}`);
