// A HEIC photo's colour profile through the real conversion and pipeline: its output must match
// the output of the same pixels given as a PNG with the same profile, which the decoder converts.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openHarness } from '../harness.mjs';
import { displayP3Heic, heicFixtures, nclxHeics } from '../fixtures.mjs';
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

/** PSNR and chroma ratio of one output against another. */
function likeness(name, got, want) {
  const a = saved(`${name}-got.png`, got);
  const b = saved(`${name}-want.png`, want);
  return { psnr: rgbPsnr(a, b), chroma: meanChroma(a) / meanChroma(b) };
}

// The two decoders of each HEIC (libheif's wasm build, its command-line tool) differ by a level
// here and there, so the outputs are near, not equal.
function assertAlike(quality, what) {
  assert.ok(quality.psnr >= 50, `${what}: PSNR ${quality.psnr}`);
  assert.ok(Math.abs(quality.chroma - 1) < 0.01, `${what}: chroma ratio ${quality.chroma}`);
}

describe('a HEIC photo keeps its colour profile', () => {
  it('a Display P3 photo comes out as its pixels do in a P3-tagged PNG', async (t) => {
    const p3 = displayP3Heic();
    const [heic, png] = await runInPage([
      ['photo.heic', p3.heic],
      ['photo.png', p3.png],
    ]);
    const quality = likeness('p3', heic.output, png.output);
    t.diagnostic(`against the tagged PNG: ${quality.psnr.toFixed(1)} dB, chroma ×${quality.chroma.toFixed(3)}`);
    assertAlike(quality, 'Display P3');
    assert.deepEqual(heic.converted, ['IHDR', 'iCCP', 'IDAT', 'IEND']);
  });

  it('nclx code points come out as an ICC profile of those primaries and that curve would give, or untagged', async (t) => {
    // PQ and HLG have no ICC curve, and BT.709's primaries with its curve or sRGB's are what untagged means.
    const cases = [
      { nclx: [12, 13], primaries: 'display-p3', curve: 'srgb' },
      { nclx: [11, 13], primaries: 'dci-p3', curve: 'srgb' },
      { nclx: [9, 4], primaries: 'bt2020', curve: '2.2' },
      { nclx: [1, 8], primaries: 'bt709', curve: '1' },
      { nclx: [2, 5], primaries: 'bt709', curve: '2.8' },
      { nclx: [7, 7], primaries: 'smpte170m', curve: 'smpte240m' },
      { nclx: [9, 1], primaries: 'bt2020', curve: 'srgb' },
      { nclx: [1, 1] },
      { nclx: [2, 2] },
      { nclx: [12, 16] },
      { nclx: [9, 18] },
    ];
    const files = nclxHeics(cases).flatMap(({ heic, png }, i) => [
      [`${i}.heic`, heic],
      [`${i}.png`, png],
    ]);
    const outputs = await runInPage(files);
    const checked = cases.map(({ nclx, primaries }, i) => {
      const [heic, png] = outputs.slice(2 * i, 2 * i + 2);
      const what = `nclx ${nclx.join('/')}`;
      const quality = likeness(`nclx-${i}`, heic.output, png.output);
      t.diagnostic(`${what}: ${quality.psnr.toFixed(1)} dB, chroma ×${quality.chroma.toFixed(3)}`);
      return { what, quality, chunks: heic.converted, tagged: primaries !== undefined };
    });
    for (const { what, quality, chunks, tagged } of checked) {
      assertAlike(quality, what);
      assert.deepEqual(chunks, ['IHDR', ...(tagged ? ['iCCP'] : []), 'IDAT', 'IEND'], what);
    }
  });

  it('a photo without a profile stays untagged, so its pixels stay as they are', async () => {
    const [opaque] = await runInPage([['plain.heic', heicFixtures().opaque]]);
    assert.deepEqual(opaque.converted, ['IHDR', 'IDAT', 'IEND']);
  });
});
