// Per-step medians inside the real program: the batch's photos through bench-only workers that
// run the pipeline's own stages (bench/batch/step-worker.mjs), as many at a time as the batch
// runs, each stage timed, beside the passing of the file to a worker and of the result back.
import { bundledScript } from '../script-bundle.mjs';
import { addDiskFiles } from '../../tests/support/file-input.mjs';

const STEPS = ['header', 'decode', 'resize', 'encode', 'passing'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

/**
 * Runs the photos `parallel` at a time through fresh step workers in `page`, once per output,
 * and returns per output the median ms of each step, of one file in all, and the run's wall time.
 */
export async function pipelineSteps(page, photos, outputs, parallel) {
  const script = await bundledScript('bench/batch/step-worker.mjs', 'velmoraSteps');
  await addDiskFiles(page, 'bench-steps', photos);
  const rows = [];
  for (const output of outputs) {
    const files = await page.evaluate(
      async ({ script, output, parallel }) => {
        const now = () => performance.timeOrigin + performance.now();
        const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
        const workers = Array.from({ length: parallel }, () => new Worker(url));
        const files = [...document.getElementById('bench-steps').files];
        const timings = [];
        let next = 0;
        const started = now();
        try {
          await Promise.all(
            workers.map(async (worker) => {
              while (next < files.length) {
                const id = next++;
                const sent = now();
                const reply = await new Promise((resolve, reject) => {
                  worker.onmessage = (event) => resolve(event.data);
                  worker.onerror = (event) => reject(new Error(event.message));
                  worker.postMessage({ id, file: files[id], output });
                });
                const received = now();
                const at = Object.fromEntries(reply.marks);
                // A worker's clock has its own origin, so the hand-over and the reply are timed as one:
                // the file's time on the page less its time inside the worker.
                timings.push({
                  header: at.header - at.start,
                  decode: at.decode - at.header,
                  resize: at.resize - at.decode,
                  encode: at.encode - at.resize,
                  passing: received - sent - (at.encode - at.start),
                  file: received - sent,
                });
              }
            }),
          );
        } finally {
          for (const worker of workers) worker.terminate();
          URL.revokeObjectURL(url);
        }
        return { timings, wall: now() - started };
      },
      { script, output, parallel },
    );
    const per = Object.fromEntries([...STEPS, 'file'].map((step) => [step, median(files.timings.map((t) => t[step]))]));
    rows.push({ output, per, wall: files.wall });
  }
  return rows;
}

export function printSteps(rows, count, parallel) {
  console.log(`\nPer file inside the program's workers, median ms (${count} photos, ${parallel} at a time, fresh workers):`);
  console.log(`  | output | ${STEPS.join(' | ')} | one file | all ${count}, wall ms |`);
  console.log(`  |---|${[...STEPS, 'file', 'wall'].map(() => '---').join('|')}|`);
  for (const { output, per, wall } of rows) {
    const label = `${output.format}${output.maxEdge === undefined ? ', full size' : ''}${output.canvasEncoder ? ', canvas encoder' : ''}`;
    console.log(`  | ${label} | ${[...STEPS, 'file'].map((step) => per[step].toFixed(0)).join(' | ')} | ${wall.toFixed(0)} |`);
  }
}
