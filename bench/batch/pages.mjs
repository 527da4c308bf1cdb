// The two page sides of the benchmark: the real program (the Qt WebEngine build under Xvfb,
// driven over its remote-debugging port) and the built page in headless Chromium.
import { readdirSync, readFileSync } from 'node:fs';
import { openBuiltPage } from '../../tests/browser/built-page.mjs';
import { freshHome, launch } from '../../tests/e2e/shell.mjs';
import { clickOn } from '../../tests/e2e/pointer.mjs';
import { addDiskFiles, setDiskFiles } from '../../tests/support/file-input.mjs';
import { memorySampler } from './memory.mjs';
import { bundledScript } from '../script-bundle.mjs';

const sidebar = '[data-pane="sidebar"]';
const formatButtons = { 'image/webp': 'WebP', 'image/jpeg': 'JPG', 'image/png': 'PNG' };

/** Steps a closed select to `value` with the arrow keys, as a person at the keyboard. */
async function chooseOption(page, selector, value) {
  const steps = await page.evaluate(
    ({ selector, value }) => {
      const select = document.querySelector(selector);
      const values = [...select.options].map((option) => option.value);
      select.focus();
      return values.indexOf(value) - values.indexOf(select.value);
    },
    { selector, value },
  );
  for (let i = 0; i < Math.abs(steps); i++) await page.keyboard.press(steps > 0 ? 'ArrowDown' : 'ArrowUp');
}

/**
 * Runs one batch as a user does: the files queued through the drop zone's file chooser (the
 * queue cleared first when it holds others), the format and the 1920 px preset picked in the
 * export panel, then the run button; timed in the page from the click on the run button to the
 * moment the button is ready again with the report shown.
 */
async function timeBatch(page, { paths, mime }, queued) {
  if (queued !== paths) {
    if (await page.evaluate(() => document.querySelector('.file-item.clickable') !== null)) await clickOn(page, '[data-pane="rail"] .pane-head button', '清空');
    await setDiskFiles(page, '.dropzone input[type="file"]', paths);
    // Queued once the run button counts them all.
    await page.waitForFunction(
      (n) => document.querySelector('[data-pane="sidebar"] .pane-foot button.primary')?.textContent?.includes(`(${n} 张)`),
      paths.length,
      { timeout: 300_000 },
    );
  }
  await clickOn(page, `${sidebar} button`, formatButtons[mime]);
  await chooseOption(page, '#resize', 'l1920');
  // The live preview renders the selected file after an option change; a user sees it first.
  await page.waitForTimeout(3000);
  await page.evaluate(() => {
    const watch = (globalThis.benchRun = { start: null, end: null });
    const button = document.querySelector('[data-pane="sidebar"] .pane-foot button.primary');
    button.addEventListener('click', () => (watch.start = performance.now()), { capture: true, once: true });
    const observer = new MutationObserver(() => {
      if (watch.start === null || button.disabled) return;
      watch.end = performance.now();
      observer.disconnect();
    });
    observer.observe(button, { attributes: true, attributeFilter: ['disabled'] });
  });
  await clickOn(page, `${sidebar} .pane-foot button.primary`);
  await page.waitForFunction(() => globalThis.benchRun.end !== null, null, { timeout: 3_600_000, polling: 100 });
  const { start, end } = await page.evaluate(() => globalThis.benchRun);
  const { title, errors } = await page.evaluate(() => ({
    title: document.querySelector('.results-head h3')?.textContent ?? '',
    errors: [...document.querySelectorAll('.results .errors p')].map((p) => p.textContent),
  }));
  const results = Number(/(\d+)/.exec(title)?.[1] ?? 0);
  return { seconds: (end - start) / 1000, results, errors };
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
  let queued;
  return {
    page,
    async addFiles(id, paths) {
      await addDiskFiles(page, id, paths);
    },
    async run(spec) {
      const sampler = memorySampler(roots);
      const out = await timeBatch(page, spec, queued);
      queued = spec.paths;
      const memory = sampler.stop();
      if (out.errors.length > 0 || out.results !== spec.paths.length) throw new Error(`page: ${out.results} results, errors ${JSON.stringify(out.errors)}`);
      return { seconds: out.seconds, ...memory };
    },
    close,
  };
}

/** The real program: started under the current X display with a fresh home folder. */
export async function openProgram({ program } = {}) {
  const home = freshHome();
  // The user's own allocator settings reach the program, as when it is started from a shell.
  const env = process.env.GLIBC_TUNABLES === undefined ? {} : { GLIBC_TUNABLES: process.env.GLIBC_TUNABLES };
  const app = await launch(home, { env, ...(program === undefined ? {} : { program }) });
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
 * HEIC alone, and beside it the converter's own PNG writer on a frame that size; what remains is
 * the wasm decode (and the file's read). Also the engine's canvas PNG encode of that frame (what
 * the conversion once used) and the pipeline's decode of the PNG. Best of `runs`.
 */
export async function heicSteps(page, runs = 3) {
  // The converter's writer is bundled into its module; the same source, loaded as a script here.
  await page.addScriptTag({ content: await bundledScript('web/engine/png-encode.ts', 'velmoraPng') });
  return page.evaluate(async (runs) => {
    const file = document.getElementById('bench-heic').files[0];
    const { heicToPng } = await import('./assets/heic-converter.js');
    const { encodePng } = globalThis.velmoraPng;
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
    const { data, width, height } = context.getImageData(0, 0, canvas.width, canvas.height);
    bitmap.close();
    const rows = { data: new Uint8Array(data.buffer), width, height, stride: width * 4 };
    const encode = await best(() => encodePng(rows, false));
    let canvasPng;
    const canvasEncode = await best(async () => (canvasPng = await canvas.convertToBlob({ type: 'image/png' })));
    const decodePng = await best(async () => (await createImageBitmap(png)).close());
    return { total, encode, canvasEncode, canvasBytes: canvasPng.size, decodePng, rest: total - encode, width, height, pngBytes: png.size };
  }, runs);
}
