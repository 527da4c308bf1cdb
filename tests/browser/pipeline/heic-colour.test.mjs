// A HEIC photo's colour profile through the real conversion and pipeline: its output must match
// the output of the same pixels given as a PNG with the same profile, which the decoder converts.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openHarness } from '../harness.mjs';
import { displayP3Heic, heicFixtures } from '../fixtures.mjs';
import { meanChroma, readRgb, rgbPsnr } from '../../support/image-quality.mjs';

let harness;
let dir;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-heic-colour-'));
  harness = await openHarness();
});
after(async () => {
  await harness.close();
  rmSync(dir, { recursive: true, force: true });
});

/**
 * Each file (a HEIC converted first, as a run does) through processFile to PNG; for each the
 * output's bytes and the chunk types of the PNG the conversion wrote.
 */
function runInPage(files) {
  return harness.page.evaluate(async (files) => {
    const { convertHeicFile, isHeicFile } = await import('/web/pipeline/heic.ts');
    const { processFile } = await import('/web/pipeline/process-file.ts');
    const tools = await import('/tests/browser/page-tools.ts');
    const chunkTypes = async (blob) => {
      const bytes = new Uint8Array(await blob.arrayBuffer());
      const view = new DataView(bytes.buffer);
      const types = [];
      for (let at = 8; at < bytes.length; at += 12 + view.getUint32(at)) types.push(String.fromCharCode(...bytes.subarray(at + 4, at + 8)));
      return types.filter((type, i) => type !== types[i - 1]);
    };
    const out = [];
    for (const [name, base64] of files) {
      const given = tools.fileFromBase64(base64, name, '');
      const file = isHeicFile(given) ? await convertHeicFile(given) : given;
      const result = await processFile(file, { output: { format: 'image/png' } }, 0);
      out.push({ output: await tools.base64Of(result.blob), converted: isHeicFile(given) ? await chunkTypes(file) : [] });
    }
    return out;
  }, files);
}

const saved = (name, base64) => {
  const path = join(dir, name);
  writeFileSync(path, Buffer.from(base64, 'base64'));
  return readRgb(path);
};

describe('a HEIC photo keeps its colour profile', () => {
  it('a Display P3 photo comes out as its pixels do in a P3-tagged PNG', async (t) => {
    const p3 = displayP3Heic();
    const [heic, png] = await runInPage([
      ['photo.heic', p3.heic],
      ['photo.png', p3.png],
    ]);
    const got = saved('from-heic.png', heic.output);
    const want = saved('from-png.png', png.output);
    const quality = { psnr: rgbPsnr(got, want), chroma: meanChroma(got) / meanChroma(want) };
    t.diagnostic(`against the tagged PNG: ${quality.psnr.toFixed(1)} dB, chroma ×${quality.chroma.toFixed(3)}`);
    // The two decoders of the HEIC (libheif's wasm build, its command-line tool) differ by a level here and there.
    assert.ok(quality.psnr >= 50, `PSNR ${quality.psnr}`);
    assert.ok(Math.abs(quality.chroma - 1) < 0.01, `chroma ratio ${quality.chroma}`);
    assert.deepEqual(heic.converted, ['IHDR', 'iCCP', 'IDAT', 'IEND']);
  });

  it('a photo without a profile stays untagged, so its pixels stay as they are', async () => {
    const [opaque] = await runInPage([['plain.heic', heicFixtures().opaque]]);
    assert.deepEqual(opaque.converted, ['IHDR', 'IDAT', 'IEND']);
  });
});
