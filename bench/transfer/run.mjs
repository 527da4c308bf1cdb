// Transfer benchmark: a 1 GiB file imported through the real program's folder import and saved
// again through its save, under Xvfb; time and peak memory of the program's whole process tree,
// then where a save's time goes: the page's base64 of the parts, the channel, the shell's
// decoding and the write, beside `cp` of the same file.
//
//   node bench/transfer/run.mjs [MiB] [--program build/native/velmora] [--rounds 2] [--whole-only]
// (--whole-only leaves out the split, for a build whose bridge takes its parts another way)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { loadavg, uptime } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { executable, freshHome, invokeKeyOf, launch, repoRoot } from '../../tests/e2e/shell.mjs';
import { importAndSave } from '../../tests/e2e/large-file.mjs';
import { memorySampler, mib } from '../process-memory.mjs';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: { program: { type: 'string', default: executable }, rounds: { type: 'string', default: '2' }, 'whole-only': { type: 'boolean', default: false } },
});
const MIB = Number(positionals[0] ?? 1024);
const BYTES = MIB * 1024 * 1024;
const here = dirname(fileURLToPath(import.meta.url));
const load = () => `load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`;
const seconds = (from) => ((performance.now() - from) / 1000).toFixed(1);

/** Seconds for the engine's base64 of every 8 MiB part of the imported file, as the bridge makes them. */
function pageBase64(app) {
  return app.page.evaluate(async () => {
    const file = window.kept;
    const started = performance.now();
    for (let from = 0; from < file.size; from += 8 << 20) {
      await new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = resolve;
        reader.onerror = reject;
        reader.readAsDataURL(file.slice(from, from + (8 << 20)));
      });
    }
    return (performance.now() - started) / 1000;
  });
}

/** Seconds for the file's count of 8 MiB parts, encoded once, sent and acknowledged over a channel of its own (two in flight). */
async function channelAlone(app, key) {
  return app.page.evaluate(
    async ({ key, bytes }) => {
      const part = await new Promise((resolve) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
        reader.readAsDataURL(window.kept.slice(0, 8 << 20));
      });
      const bridge = await new Promise((resolve) => new QWebChannel(qt.webChannelTransport, (c) => resolve(c.objects.velmoraBridge)));
      const acks = [];
      bridge.answered.connect(() => acks.shift()?.());
      const started = performance.now();
      const count = Math.ceil(bytes / (8 << 20));
      const sent = [];
      for (let i = 0; i < count; i++) {
        sent.push(new Promise((resolve) => acks.push(resolve)));
        bridge.appendBody(key, 7, count * (8 << 20), part);
        if (sent.length >= 2) await Promise.race([sent.shift(), new Promise((r) => setTimeout(r, 30000))]);
      }
      await Promise.all(sent);
      return (performance.now() - started) / 1000;
    },
    { key, bytes: BYTES },
  );
}

console.log(`transfer bench: ${MIB} MiB, program ${values.program}; machine up ${(uptime() / 60).toFixed(0)} min, ${load()}`);
const decodeBinary = join(repoRoot, 'build', 'bench', 'transfer-decode');
mkdirSync(dirname(decodeBinary), { recursive: true });
execFileSync('g++', ['-O2', '-std=c++20', '-I', join(repoRoot, 'src'), '-o', decodeBinary, join(here, 'decode.cpp'), join(repoRoot, 'src/text/base64.cpp')]);

for (let round = 1; round <= Number(values.rounds); round++) {
  const home = freshHome();
  const app = await launch(home, { program: values.program });
  try {
    const idleKiB = memorySampler(() => [app.child.pid]).stop();
    const sampler = memorySampler(() => [app.child.pid]);
    const started = performance.now();
    const run = await importAndSave(app, home.home, BYTES, { keep: true });
    const total = seconds(started);
    const peakKiB = sampler.stop();
    assert.equal(run.savedDigest, run.digest, 'saved bytes differ');
    console.log(`round ${round}: imported in ${run.importSeconds.toFixed(1)} s, saved in ${run.saveSeconds.toFixed(1)} s (${(MIB / run.saveSeconds).toFixed(0)} MiB/s), ${total} s in all with the dialogs; bytes equal (SHA-256)`);
    console.log(`  program memory: idle ${mib(idleKiB)}, peak ${mib(peakKiB)} (Pss of the whole process tree), ${(peakKiB / 1024 / MIB).toFixed(2)}× the file`);

    if (values['whole-only']) continue;
    const copyTarget = join(home.home, 'copied.png');
    let from = performance.now();
    execFileSync('cp', [join(run.source, 'big.png'), copyTarget]);
    execFileSync('sync', ['-f', copyTarget]);
    const copy = seconds(from);
    rmSync(copyTarget);
    const base64 = (await pageBase64(app)).toFixed(1);
    const decode = Number(execFileSync(decodeBinary, [String(MIB)], { encoding: 'utf8' })).toFixed(1);
    const channel = (await channelAlone(app, await invokeKeyOf(app.page))).toFixed(1);
    console.log(`  where a save's time goes: page base64 ${base64} s, channel with the shell's decoding ${channel} s (decoding alone ${decode} s), cp of the file ${copy} s; ${load()}`);
  } finally {
    await app.close();
    home.remove();
  }
}
