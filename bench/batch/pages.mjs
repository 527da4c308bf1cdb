// The two page sides of the benchmark: the real program (the Qt WebEngine build under Xvfb,
// driven over its remote-debugging port) and the built page in headless Chromium.
import { readdirSync, readFileSync } from 'node:fs';
import { openBuiltPage } from '../../tests/browser/built-page.mjs';
import { freshHome, launch } from '../../tests/e2e/shell.mjs';
import { addDiskFiles } from '../../tests/support/file-input.mjs';
import { memorySampler } from './memory.mjs';

/**
 * Runs one batch in the page and times it there, from the page's built scripts: HEIC files
 * first through the built converter module (all at once, with the limits the page gives it),
 * then every file through a pool of the built pipeline worker fed one file at a time, as the
 * batch runner does. (The workbench's run button will drive this once it exists.)
 */
async function timeBatch(page, { input, job, mime, quality, edge }) {
  return page.evaluate(
    async ({ input, job, mime, quality, edge }) => {
      const files = [...document.getElementById(input).files];
      const options = { output: { format: mime, quality, resize: { mode: 'longest', value: edge } } };
      const workers = Math.min(files.length, Math.min(4, Math.max(1, navigator.hardwareConcurrency || 2)));
      const started = performance.now();
      let list = files;
      if (job === 'run') {
        const { heicToPng } = await import('./assets/heic-converter.js');
        // The page's own pixel budget admits four 12 MP photos at once, so it changes nothing here.
        const limits = { workers };
        list = await Promise.all(files.map(async (file) => new File([await heicToPng(file, limits)], file.name.replace(/\.hei[cf]$/i, '.png'), { type: 'image/png' })));
      }
      const converted = performance.now();
      const results = [];
      const errors = [];
      let next = 0;
      const lane = async () => {
        const worker = new Worker('./assets/worker-ByvoPxkz.js', { type: 'module' });
        try {
          for (let index = next++; index < list.length; index = next++) {
            const reply = await new Promise((resolve) => {
              worker.onmessage = (event) => resolve(event.data);
              worker.onerror = (event) => resolve({ ok: false, error: event.message });
              worker.postMessage({ id: index, index, file: list[index], options });
            });
            if (reply.ok) results[index] = reply.result;
            else errors.push({ name: list[index].name, message: reply.error });
          }
        } finally {
          worker.terminate();
        }
      };
      await Promise.all(Array.from({ length: workers }, lane));
      const seconds = (performance.now() - started) / 1000;
      const first = results[0];
      return { seconds, conversionSeconds: (converted - started) / 1000, results: results.filter(Boolean).length, errors, size: first && [first.width, first.height] };
    },
    { input, job, mime, quality, edge },
  );
}

export function processesWithArgument(text) {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(text);
      } catch {
        return false;
      }
    })
    .map(Number);
}

/** One page side: `run(spec)` times a batch and samples the memory of the side's process tree. */
function pageSide(page, roots, close) {
  return {
    page,
    async addFiles(id, paths) {
      await addDiskFiles(page, id, paths);
    },
    async run(spec) {
      const sampler = memorySampler(roots);
      const out = await timeBatch(page, spec);
      const memory = sampler.stop();
      if (out.errors.length > 0) throw new Error(`page: ${out.results} results, errors ${JSON.stringify(out.errors)}`);
      return { seconds: out.seconds, conversionSeconds: out.conversionSeconds, results: out.results, size: out.size, ...memory };
    },
    close,
  };
}

/** The real program: started under the current X display with a fresh home folder. */
export async function openProgram({ program } = {}) {
  const home = freshHome();
  const app = await launch(home, program === undefined ? {} : { program });
  const version = await app.page.evaluate(() => navigator.userAgent.match(/Chrome\/[\d.]+/)?.[0] ?? navigator.userAgent);
  return {
    version,
    ...pageSide(app.page, () => [app.child.pid], async () => {
      await app.close();
      home.remove();
    }),
  };
}

/** The built page in headless Chromium (Debian's), its whole browser's process tree measured. */
export async function openChromium({ distDir } = {}) {
  const built = await openBuiltPage(distDir === undefined ? {} : { distDir });
  const version = await built.page.evaluate(() => navigator.userAgent.match(/Chrome\/[\d.]+/)?.[0] ?? navigator.userAgent);
  const roots = processesWithArgument(built.profile);
  return { version, ...pageSide(built.page, () => roots, () => built.close()) };
}

/**
 * Where one HEIC conversion's seconds go, in the given page: the whole conversion of the first
 * HEIC alone, and beside it the same engine's PNG encode and pixel write of a frame that size;
 * what remains is the wasm decode (and the file's read). Best of `runs`.
 */
export async function heicSteps(page, runs = 3) {
  return page.evaluate(async (runs) => {
    const file = document.getElementById('bench-heic').files[0];
    const { heicToPng } = await import('./assets/heic-converter.js');
    const limits = { workers: 1 };
    const best = async (step) => {
      let ms = Infinity;
      for (let run = 0; run < runs; run++) {
        const started = performance.now();
        await step();
        ms = Math.min(ms, performance.now() - started);
      }
      return ms;
    };
    let png;
    const total = await best(async () => (png = await heicToPng(file, limits)));
    const bitmap = await createImageBitmap(png);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height);
    bitmap.close();
    const write = await best(async () => {
      context.putImageData(pixels, 0, 0);
      context.getImageData(0, 0, 1, 1);
    });
    const encode = await best(() => canvas.convertToBlob({ type: 'image/png' }));
    const decodePng = await best(async () => (await createImageBitmap(png)).close());
    return { total, write, encode, decodePng, rest: total - write - encode, width: canvas.width, height: canvas.height, pngBytes: png.size };
  }, runs);
}
