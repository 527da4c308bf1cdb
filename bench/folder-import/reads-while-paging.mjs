// The moment a large import can fail, made on purpose and repeated: the page holds Blobs up to
// 5.25 MiB short of the 2 GiB the engine keeps in memory, then reads 12 photos of the folder
// import's tree through read_file at once. The first read starts the engine writing every Blob
// it holds to disk; the reads after it come while its memory is short. Prints, for each round
// in a fresh program, how many reads failed (the page's own error, and the engine's
// "net::ERR_FAILED"), and the failed rounds in all. Run bench/folder-import/run.mjs once first:
// it makes the tree.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const rounds = Number(option('--rounds', 5));
const program = option('--program', undefined);
// The size of the page's Blobs: the first eviction writes one of them, so larger ones hold the
// engine's memory short for longer.
const partMiB = Number(option('--part', 256));
const folder = join(repoRoot, 'build', 'bench', 'folder-import', 'tree', 'DCIM-01');
if (!existsSync(folder)) throw new Error(`no tree at ${folder}: run bench/folder-import/run.mjs first`);

const kib = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);

async function round() {
  const home = freshHome();
  const app = await launch(home, program === undefined ? {} : { program });
  const engineErrors = [];
  app.page.on('console', (message) => message.type() === 'error' && engineErrors.push(message.text()));
  try {
    await app.page.evaluate(({ partMiB }) => {
      const part = partMiB * 2 ** 20;
      window.held = [];
      for (let left = (2048 - 5.25) * 2 ** 20; left > 0; left -= part) window.held.push(new Blob([new Uint8Array(Math.min(part, left))]));
    }, { partMiB });
    const held = kib(app.child.pid, 'VmRSS');
    const reads = await app.page.evaluate(async (folder) => {
      const names = (await window.velmoraNative.invoke('plugin:fs|read_dir', { path: folder })).map((e) => e.name).sort();
      const outcomes = await Promise.all(
        names.slice(0, 12).map((name) => window.velmoraNative.invoke('plugin:fs|read_file', { path: `${folder}/${name}` }).then((blob) => (window.held.push(blob), 'ok'), (error) => String(error))),
      );
      return outcomes;
    }, folder);
    return { failed: reads.filter((r) => r !== 'ok'), engineErrors, held, after: kib(app.child.pid, 'VmRSS') };
  } finally {
    await app.close();
    home.remove();
  }
}

console.log(`12 reads at once while the engine starts writing ${(2048 - 5.25).toFixed(2)} MiB of the page's Blobs (parts of ${partMiB} MiB) to disk, ${rounds} rounds`);
let failedRounds = 0;
for (let i = 1; i <= rounds; i++) {
  const r = await round();
  if (r.failed.length > 0) failedRounds++;
  console.log(`  round ${i}: ${12 - r.failed.length} of 12 reads arrived` + (r.failed.length ? ` (${r.failed.join(', ')}; engine: ${r.engineErrors.join(' | ')})` : '') +
    `; shell ${(r.held / 1024).toFixed(0)} MiB holding the Blobs, ${(r.after / 1024).toFixed(0)} MiB after`);
}
console.log(`  ${failedRounds} of ${rounds} rounds lost a read`);
