// A user's path through the workbench with huge pictures, in the real program: the files queued
// through the drop zone's chooser, the first one shown and previewed, JPG picked, then the run.
// The whole program's memory (Pss of every process it started) is sampled from its start, with
// the share of each kind of process at the peak.
import { readFileSync } from 'node:fs';
import { withDescendants } from '../process-memory.mjs';
import { clickOn } from '../../tests/e2e/pointer.mjs';
import { setDiskFiles } from '../../tests/support/file-input.mjs';

function kiB(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+)/m)?.[1] ?? 0);
  } catch {
    return 0; // the process ended while we looked
  }
}

function kindOf(pid) {
  try {
    const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
    const type = args.find((arg) => arg.startsWith('--type='))?.slice(7);
    if (type === undefined) return 'shell';
    const service = args.find((arg) => arg.startsWith('--utility-sub-type='))?.slice(19);
    return service === undefined ? type : `${type} (${service})`;
  } catch {
    return 'gone';
  }
}

/** The summed Pss of the program's processes, sampled until stopped; the peak with its split by process kind. */
export function programSampler(rootPid, intervalMs = 50) {
  let peak = { totalKiB: 0, byKind: {} };
  const tick = () => {
    const sizes = withDescendants([rootPid]).map((pid) => [pid, kiB(pid)]);
    const totalKiB = sizes.reduce((sum, [, size]) => sum + size, 0);
    if (totalKiB <= peak.totalKiB) return;
    const byKind = {};
    for (const [pid, size] of sizes) byKind[kindOf(pid)] = (byKind[kindOf(pid)] ?? 0) + size;
    peak = { totalKiB, byKind };
  };
  tick();
  const timer = setInterval(tick, intervalMs);
  return {
    /** The peak so far, sampled once more now. */
    peak() {
      tick();
      return peak;
    },
    stop() {
      clearInterval(timer);
      return this.peak();
    },
  };
}

const waitFor = (page, fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout, polling: 200 });

/** Waits for the canvas to show the selected file before and after, with no render under way. */
async function previewShown(page, timeout) {
  await waitFor(
    page,
    () => {
      const loaded = (img) => img !== null && img.complete && img.naturalWidth > 0;
      const compare = document.querySelector('.compare');
      return (
        compare !== null &&
        document.querySelector('.rendering-hint') === null &&
        loaded(compare.querySelector(':scope > img')) &&
        loaded(compare.querySelector('.compare-before img'))
      );
    },
    null,
    timeout,
  );
  // Two frames, so what the images decode to is painted.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

/**
 * The journey, with a sampler already running: returns the peak at each step, the report's
 * title and its errors, and the seconds each step took (each also given to `onStep` as it ends). With `jpegFirst` JPG is picked before
 * the files are queued, so the one preview is a JPEG's (a WebP of that size takes minutes).
 */
export async function hugeJourney(page, paths, sampler, { timeout = 1_800_000, jpegFirst = false, onStep } = {}) {
  const steps = [];
  const step = async (label, action) => {
    const started = Date.now();
    await action();
    steps.push({ label, seconds: (Date.now() - started) / 1000, peak: sampler.peak() });
    onStep?.(steps.at(-1));
  };
  const pickJpeg = async () => {
    await clickOn(page, '[data-pane="sidebar"] button', 'JPG');
    await page.waitForTimeout(500);
  };
  if (jpegFirst) await pickJpeg();
  await step('queued', async () => {
    await setDiskFiles(page, '.dropzone input[type="file"]', paths);
    await waitFor(page, (n) => document.querySelectorAll('.file-list > li').length === n, paths.length, 60_000);
  });
  await step(`first shown and previewed (${jpegFirst ? 'JPEG' : 'WebP'})`, () => previewShown(page, timeout));
  if (!jpegFirst)
    await step('JPG picked, previewed again', async () => {
      await pickJpeg();
      await previewShown(page, timeout);
    });
  let report;
  await step('run to JPEG', async () => {
    await clickOn(page, '[data-pane="sidebar"] .pane-foot button.primary');
    await waitFor(page, () => document.querySelector('.results-head h3') !== null && document.querySelector('.progress-bar') === null, null, timeout);
    report = await page.evaluate(() => ({
      title: document.querySelector('.results-head h3').textContent,
      errors: [...document.querySelectorAll('.results .errors p')].map((p) => p.textContent),
      rows: [...document.querySelectorAll('.results-list .file-item')].map((row) => row.textContent),
    }));
  });
  return { steps, report };
}
