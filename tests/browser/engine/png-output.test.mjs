// PNG outputs through the engine as the pipeline writes them: each kind of picture in the colour
// type it needs, decoding (by ImageMagick) to the very pixels of the engine's own PNG encoder, and
// a 16000×16000 picture written without a second full copy of its pixels in memory.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { processesWithArgument } from '../../../bench/batch/pages.mjs';
import { memorySamplerThread, residentKiB, withDescendants } from '../../../bench/process-memory.mjs';

let harness;
const dir = mkdtempSync(join(tmpdir(), 'velmora-png-output-'));
before(async () => {
  harness = await openHarness();
});
after(async () => {
  await harness.close();
  rmSync(dir, { recursive: true, force: true });
});

/** Draws `scene` on a surface and encodes it with encodeOutput and with the engine's own encoder. */
const encodeBoth = (scene) =>
  harness.page.evaluate(async (scene) => {
    const { encodeOutput } = await import('/web/engine/encode.ts');
    const { normalizeOutputSpec } = await import('/web/engine/output-spec.ts');
    const canvas = new OffscreenCanvas(240, 160);
    const context = canvas.getContext('2d');
    new Function('context', 'canvas', scene)(context, canvas);
    const ours = await encodeOutput(canvas, normalizeOutputSpec({ format: 'image/png' }));
    const engine = await canvas.convertToBlob({ type: 'image/png' });
    const base64 = async (blob) => {
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    return { ours: await base64(ours), engine: await base64(engine) };
  }, scene);

const rgbaOf = (path) => execFileSync('convert', ['-regard-warnings', path, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'pipe'] });

// Each scene's body runs with `context` and `canvas`.
const scenes = [
  {
    name: 'a photo',
    type: 2,
    body: `const image = context.createImageData(canvas.width, canvas.height); let s = 1;
      for (let i = 0; i < image.data.length; i += 4) { s = (s * 1103515245 + 12345) >>> 0; const x = (i / 4) % canvas.width;
        image.data.set([(x + (s >>> 27)) & 255, ((i >> 10) + (s >>> 28)) & 255, (s >>> 24) & 255, 255], i); }
      context.putImageData(image, 0, 0);`,
  },
  { name: 'grey text on white', type: 0, body: `context.fillStyle = '#fff'; context.fillRect(0, 0, 240, 160); context.fillStyle = '#333'; context.font = '28px sans-serif'; context.fillText('Velmora 41', 10, 80);` },
  { name: 'a flat drawing', type: 3, body: `context.fillStyle = '#1d6fd1'; context.fillRect(0, 0, 240, 160); context.fillStyle = '#f2c230'; context.fillRect(30, 20, 100, 90); context.fillStyle = '#c0392b'; context.fillRect(100, 60, 120, 80);` },
  { name: 'a flat drawing with translucent parts', type: 3, body: `context.fillStyle = 'rgba(29, 111, 209, 0.5)'; context.fillRect(0, 0, 120, 160); context.fillStyle = '#f2c230'; context.fillRect(60, 20, 150, 90);` },
  { name: 'a gradient with a half-transparent overlay', type: 6, body: `const g = context.createLinearGradient(0, 0, 240, 160); g.addColorStop(0, '#ff0000'); g.addColorStop(1, '#0000ff'); context.fillStyle = g; context.fillRect(0, 0, 240, 160); context.clearRect(200, 0, 40, 40); context.fillStyle = 'rgba(255, 255, 255, 0.37)'; context.fillRect(190, 30, 50, 50);` },
  { name: 'an opaque gradient with one translucent pixel', type: 6, body: `const g = context.createLinearGradient(0, 0, 240, 160); g.addColorStop(0, '#ff8800'); g.addColorStop(1, '#0044ff'); context.fillStyle = g; context.fillRect(0, 0, 240, 160); context.clearRect(239, 159, 1, 1); context.fillStyle = 'rgba(10, 200, 30, 0.5)'; context.fillRect(239, 159, 1, 1);` },
  { name: 'a grey ramp under a black fade', type: 4, body: `const g = context.createLinearGradient(0, 0, 240, 0); g.addColorStop(0, '#000'); g.addColorStop(1, '#fff'); context.fillStyle = g; context.fillRect(0, 0, 240, 160); const f = context.createLinearGradient(0, 0, 0, 160); f.addColorStop(0, 'rgba(0,0,0,1)'); f.addColorStop(1, 'rgba(0,0,0,0)'); context.globalCompositeOperation = 'destination-in'; context.fillStyle = f; context.fillRect(0, 0, 240, 160);` },
];

describe('encodeOutput as PNG', () => {
  for (const scene of scenes) {
    it(`${scene.name}: colour type ${scene.type}, the engine encoder's pixels, no more bytes`, async () => {
      const { ours, engine } = await encodeBoth(scene.body);
      const oursBytes = Buffer.from(ours, 'base64');
      const engineBytes = Buffer.from(engine, 'base64');
      assert.equal(oursBytes[25], scene.type, 'colour type');
      const paths = ['ours', 'engine'].map((side) => join(dir, `${scene.name.replace(/\W+/g, '-')}-${side}.png`));
      writeFileSync(paths[0], oursBytes);
      writeFileSync(paths[1], engineBytes);
      assert.ok(rgbaOf(paths[0]).equals(rgbaOf(paths[1])), 'same RGBA as the engine encoder');
      assert.ok(oursBytes.length <= engineBytes.length, `${oursBytes.length} B against ${engineBytes.length} B`);
    });
  }
});

describe('a 16000×16000 PNG output', () => {
  it('is written a band of rows at a time: the browser never holds a second full copy of the pixels', async () => {
    const side = 16000;
    await harness.page.evaluate((side) => {
      // Translucent throughout, so the colour type is settled in the first rows and the test stays short.
      const canvas = (globalThis.bigSurface = new OffscreenCanvas(side, side));
      const context = canvas.getContext('2d');
      const fill = context.createLinearGradient(0, 0, side, side);
      fill.addColorStop(0, 'rgba(32, 64, 128, 0.3)');
      fill.addColorStop(1, 'rgba(224, 192, 64, 0.9)');
      context.fillStyle = fill;
      context.fillRect(0, 0, side, side);
      context.getImageData(0, 0, 1, 1);
    }, side);
    // The harness's browser, all its processes: resident memory before, and its peak while the PNG is written.
    const roots = processesWithArgument(harness.profile);
    const beforeKiB = withDescendants(roots).reduce((sum, pid) => sum + residentKiB(pid), 0);
    const sampler = memorySamplerThread(roots, 25);
    let png;
    let peakKiB;
    try {
      png = await harness.page.evaluate(async () => {
        const { encodeOutput } = await import('/web/engine/encode.ts');
        const { normalizeOutputSpec } = await import('/web/engine/output-spec.ts');
        const blob = await encodeOutput(globalThis.bigSurface, normalizeOutputSpec({ format: 'image/png' }));
        globalThis.bigSurface.width = 0;
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
      });
    } finally {
      peakKiB = await sampler.stop();
    }
    const grownMiB = (peakKiB - beforeKiB) / 1024;
    const fullCopyMiB = (side * side * 4) / 2 ** 20;
    assert.ok(grownMiB < fullCopyMiB * 0.75, `grew by ${grownMiB.toFixed(0)} MiB; one full copy is ${fullCopyMiB.toFixed(0)} MiB`);
    // zlib (Python's) checks the stream and its Adler-32, and counts the rows it holds.
    const path = join(dir, 'big.png');
    writeFileSync(path, Buffer.from(png, 'base64'));
    const report = execFileSync('python3', [join(import.meta.dirname, 'png_stream.py'), path], { encoding: 'utf8' });
    assert.deepEqual(JSON.parse(report), { width: side, height: side, colourType: 6, depth: 8, crcsGood: true, inflated: side * (side * 4 + 1) });
  });
});
