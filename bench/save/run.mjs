// The save's fixed cost per file: N small outputs (2 KiB each, the size of a 64-pixel WebP) saved
// into a new folder by the page's own save, in the real program under Xvfb with its folder dialog
// answered over X, beside `cp` of the same files into a folder and `sync`, as a user would copy
// them. Prints each side's seconds and milliseconds per file; rounds start a fresh program each.
//
//   node bench/save/run.mjs [count] [--rounds 2] [--program build/native/velmora] [--root .]
// (--root: the checkout whose page modules are bundled, so another build saves with its own page)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { executable, freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';
import { answerFolderDialog, bundleForPage } from '../../tests/e2e/native.mjs';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: { program: { type: 'string', default: executable }, rounds: { type: 'string', default: '2' }, root: { type: 'string', default: repoRoot } },
});
const count = Number(positionals[0] ?? 5000);
const size = 2048;
const load = () => `load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`;
const base = join(repoRoot, 'build', 'bench', 'save');

/** Seconds from the dialog's answer to the save's end, in a fresh program. */
async function saveOnce(script) {
  const home = freshHome();
  const app = await launch(home, { program: values.program });
  try {
    const folder = join(home.home, 'out');
    mkdirSync(folder);
    await app.page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    await app.page.evaluate(script);
    const saving = app.page.evaluate(
      async ({ count, size }) => {
        // Each output its own bytes, as the encoder's would be.
        const results = Array.from({ length: count }, (_, i) => {
          const bytes = new Uint8Array(size);
          bytes.fill(i % 251);
          return { name: `IMG_${String(i + 1).padStart(5, '0')}.webp`, sourceName: 'x', originalSize: size, blob: new Blob([bytes]), width: 64, height: 64, format: 'image/webp' };
        });
        const summary = await benchSave.saveResultsToFolder(results);
        return summary === null ? 0 : summary.saved ?? count;
      },
      { count, size },
    );
    await answerFolderDialog('选择保存位置', folder);
    // From the dialog's answer (the shell's dialog closes within milliseconds) to the save's end.
    const started = performance.now();
    await saving;
    const seconds = (performance.now() - started) / 1000;
    assert.equal(readdirSync(folder).length, count, 'every output saved');
    return seconds;
  } finally {
    await app.close();
    home.remove();
  }
}

function copyOnce() {
  const source = join(base, 'source');
  rmSync(base, { recursive: true, force: true });
  mkdirSync(source, { recursive: true });
  for (let i = 0; i < count; i++) writeFileSync(join(source, `IMG_${String(i + 1).padStart(5, '0')}.webp`), Buffer.alloc(size, i % 251));
  execFileSync('sync');
  const started = performance.now();
  execFileSync('sh', ['-c', `cp -r '${source}' '${join(base, 'copy')}' && sync`]);
  const seconds = (performance.now() - started) / 1000;
  rmSync(base, { recursive: true, force: true });
  return seconds;
}

const script = await bundleForPage('web/bridge/folder-save.ts', 'benchSave', values.root);
console.log(`${count} outputs of ${size} bytes, ${values.program}, page of ${values.root}`);
for (let round = 1; round <= Number(values.rounds); round++) {
  const program = await saveOnce(script);
  const copy = copyOnce();
  const perFile = (s) => ((s * 1000) / count).toFixed(2);
  console.log(`round ${round}: program ${program.toFixed(1)} s (${perFile(program)} ms a file), cp + sync ${copy.toFixed(1)} s (${perFile(copy)} ms a file); ${load()}`);
}
