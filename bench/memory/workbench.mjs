// Memory of the whole program on a user's path with huge pictures, in the real program under
// Xvfb. "journey": four 16000×16000 PNGs queued through the drop zone, the first shown and
// previewed, JPG picked, then run. "stitch": six 8000×8000 PNGs stitched (the output is too tall
// for any canvas), then three (it fits), through the page's stitch job.
import { execFileSync } from 'node:child_process';
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { freshHome, launch } from '../../tests/e2e/shell.mjs';
import { bundleForPage } from '../../tests/e2e/native.mjs';
import { addDiskFiles } from '../../tests/support/file-input.mjs';
import { mib } from '../process-memory.mjs';
import { hugePngs, whitePngs, workDir } from './inputs.mjs';
import { hugeJourney, programSampler } from './journey.mjs';

// Arguments: "journey" or "stitch" (both by default), `--program PATH` for another build,
// `--source DIR` for the stitch job of another checkout's page code (its web/ folder under DIR).
const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at === -1 ? undefined : args.splice(at, 2)[1];
};
const program = option('--program');
// `--hide-thumbnails`: the rail's thumbnails hidden (so never decoded), to show what the rest costs.
const hideThumbnails = args.includes('--hide-thumbnails');
if (hideThumbnails) args.splice(args.indexOf('--hide-thumbnails'), 1);
const sourceArgument = option('--source');
const source = sourceArgument === undefined ? undefined : resolve(sourceArgument);
const which = args[0] ? [args[0]] : ['journey', 'stitch'];
const GB = 1e9;
const gb = (kib) => `${((kib * 1024) / GB).toFixed(2)} GB`;
const split = (byKind) =>
  Object.entries(byKind)
    .sort((a, b) => b[1] - a[1])
    .map(([kind, size]) => `${kind} ${mib(size)}`)
    .join(', ');

const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

async function withProgram(body) {
  const home = freshHome();
  const env = process.env.GLIBC_TUNABLES === undefined ? {} : { GLIBC_TUNABLES: process.env.GLIBC_TUNABLES };
  const app = await launch(home, { env, ...(program === undefined ? {} : { program }) });
  try {
    return await body(app);
  } finally {
    await app.close();
    home.remove();
  }
}

async function journey() {
  const paths = hugePngs();
  console.log(`journey${hideThumbnails ? ' (thumbnails hidden)' : ''}: four 16000×16000 white PNGs (${(execFileSync('stat', ['-c', '%s', paths[0]], { encoding: 'utf8' }) / 1024).toFixed(0)} KB each) queued, first shown and previewed, JPG, run`);
  await withProgram(async (app) => {
    const sampler = programSampler(app.child.pid);
    await app.page.waitForFunction(() => document.querySelector('.dropzone') !== null, null, { polling: 200 });
    if (hideThumbnails) await app.page.addStyleTag({ content: '.file-thumb { display: none !important; }' });
    const idle = sampler.peak();
    const { steps, report } = await hugeJourney(app.page, paths, sampler);
    const peak = sampler.stop();
    console.log(`  idle ${gb(idle.totalKiB)}`);
    for (const { label, seconds, peak } of steps) console.log(`  ${label.padEnd(34)} ${seconds.toFixed(1).padStart(6)} s   peak so far ${gb(peak.totalKiB)}`);
    console.log(`  report: ${report.title}; ${report.rows.length} rows ${JSON.stringify(report.rows)}${report.errors.length ? ` errors ${JSON.stringify(report.errors)}` : ''}`);
    console.log(`  PEAK of the whole program ${gb(peak.totalKiB)}: ${split(peak.byKind)}`);
  });
}

async function stitch() {
  const dir = join(workDir, 'stitch');
  const six = whitePngs(dir, 8000, 6);
  console.log('stitch: 8000×8000 white PNGs through the page\'s stitch job, vertical, JPEG');
  await withProgram(async (app) => {
    const { page } = app;
    await page.addScriptTag({ content: await bundleForPage('web/pipeline/run-stitch.ts', 'stitchJob', source) });
    await addDiskFiles(page, 'stitch-six', six);
    await addDiskFiles(page, 'stitch-three', six.slice(0, 3));
    for (const [label, id] of [
      ['6 inputs (too tall)', 'stitch-six'],
      ['3 inputs (fits)', 'stitch-three'],
    ]) {
      await page.waitForTimeout(2000);
      const sampler = programSampler(app.child.pid);
      const before = sampler.peak().totalKiB;
      const out = await page.evaluate(async (id) => {
        const queue = [...document.getElementById(id).files];
        const options = { output: { format: 'image/jpeg', quality: 0.85 } };
        const started = performance.now();
        const report = await window.stitchJob.runStitch({ queue, options, direction: 'vertical', translate: (key) => key });
        const result = report.results[0];
        return {
          seconds: (performance.now() - started) / 1000,
          error: report.errors[0]?.message,
          size: result && `${result.width}×${result.height}, ${result.blob.size} bytes`,
          dimensions: result && [result.width, result.height],
          outputBytes: result ? result.width * result.height * 4 : 0,
        };
      }, id);
      const peak = sampler.stop().totalKiB;
      const inputBytes = 8000 * 8000 * 4;
      if (out.outputBytes) {
        // What its parts cost alone: one input's decode, and the output's canvas filled and encoded.
        const alone = async (label, fn, arg) => {
          await page.waitForTimeout(2000);
          const partSampler = programSampler(app.child.pid);
          const from = partSampler.peak().totalKiB;
          await page.evaluate(fn, arg);
          console.log(`  ${''.padEnd(20)} ${label} alone: ${gb(partSampler.stop().totalKiB - from)} above`);
        };
        await alone('one input decoded', async (id) => (await createImageBitmap(document.getElementById(id).files[0])).close(), id);
        await alone(
          'the output filled and encoded as JPEG',
          async ([width, height]) => {
            const canvas = new OffscreenCanvas(width, height);
            const context = canvas.getContext('2d');
            context.fillStyle = '#fff';
            context.fillRect(0, 0, width, height);
            await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.85 });
          },
          out.dimensions,
        );
      }
      console.log(`  ${label.padEnd(20)} ${out.seconds.toFixed(1).padStart(6)} s  ${out.error ?? out.size}`);
      console.log(
        `  ${''.padEnd(20)} peak ${gb(peak)}, ${gb(peak - before)} above the ${gb(before)} before it` +
          (out.outputBytes ? `; output + one input = ${((out.outputBytes + inputBytes) / GB).toFixed(2)} GB` : ''),
      );
    }
  });
}

console.log(`load average at the start: ${load()}`);
if (which.includes('journey')) await journey();
if (which.includes('stitch')) await stitch();
console.log(`load average at the end: ${load()}`);
