// Transfer benchmark: a 1 GiB file imported through the real program's folder import and saved
// again through its save, under Xvfb; time and peak memory of the program's whole process tree.
import assert from 'node:assert/strict';
import { loadavg } from 'node:os';
import { freshHome, launch } from '../../tests/e2e/shell.mjs';
import { importAndSave } from '../../tests/e2e/large-file.mjs';
import { memorySampler, mib } from '../process-memory.mjs';

const BYTES = Number(process.argv[2] ?? 1024) * 1024 * 1024;

const home = freshHome();
const app = await launch(home);
try {
  const idleKiB = memorySampler(() => [app.child.pid]).stop();
  const sampler = memorySampler(() => [app.child.pid]);
  const started = performance.now();
  const run = await importAndSave(app, home.home, BYTES);
  const seconds = (performance.now() - started) / 1000;
  const peakKiB = sampler.stop();
  assert.equal(run.savedDigest, run.digest, 'saved bytes differ');
  console.log(`transfer bench: ${(BYTES / 2 ** 20).toFixed(0)} MiB imported and saved, bytes equal (SHA-256)`);
  console.log(`  ${seconds.toFixed(1)} s (including writing the source file and the two dialogs)`);
  console.log(`  program memory: idle ${mib(idleKiB)}, peak ${mib(peakKiB)} (Pss of the whole process tree), ${(peakKiB / 1024 / (BYTES / 2 ** 20)).toFixed(2)}× the file`);
  console.log(`  load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
} finally {
  await app.close();
  home.remove();
}
