// The resize step in the real program's engine, against a Lanczos-3 reference made by vips:
// the engine's own "high" filter aliases badly on a downscale, the engine's route must not.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { addDiskFiles } from '../support/file-input.mjs';
import { psnr, readLuma, ssim, writeTexture, writeZonePlate } from '../support/image-quality.mjs';

const WIDTH = 2000;
const HEIGHT = 1500;
const EDGE = 960;

let home;
let app;
let dir;
before(async () => {
  home = freshHome();
  dir = mkdtempSync(join(tmpdir(), 'velmora-resize-'));
  app = await launch(home);
});
after(async () => {
  const exit = await app.close();
  home.remove();
  rmSync(dir, { recursive: true, force: true });
  assert.equal(exit.code, 0, exit.stderr);
});

/**
 * In the page: each file through the built pipeline worker (PNG, long edge `edge`), a HEIC file
 * first through the built converter module as a run converts it, and, with `high`, drawn once
 * more with plain "high" at the result's size; PNG bytes as base64.
 */
function resizeInPage(page, input, edge, high) {
  return page.evaluate(
    async ({ input, edge, high }) => {
      const { heicToPng } = await import('./assets/heic-converter.js');
      const asRun = async (file) => (/\.heic$/.test(file.name) ? new File([await heicToPng(file)], file.name.replace(/\.heic$/, '.png'), { type: 'image/png' }) : file);
      const base64 = async (blob) => {
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
      };
      const worker = new Worker('./assets/worker-ByvoPxkz.js', { type: 'module' });
      const out = [];
      try {
        for (const [index, given] of [...document.getElementById(input).files].entries()) {
          const file = await asRun(given);
          const reply = await new Promise((resolve, reject) => {
            worker.onmessage = (event) => resolve(event.data);
            worker.onerror = (event) => reject(new Error(event.message));
            worker.postMessage({ id: index, index, file, options: { output: { format: 'image/png', resize: { mode: 'longest', value: edge } } } });
          });
          if (!reply.ok) throw new Error(reply.error);
          const entry = { route: await base64(reply.result.blob) };
          if (high) {
            const bitmap = await createImageBitmap(file);
            const canvas = new OffscreenCanvas(reply.result.width, reply.result.height);
            const context = canvas.getContext('2d');
            context.imageSmoothingQuality = 'high';
            context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
            bitmap.close();
            entry.high = await base64(await canvas.convertToBlob({ type: 'image/png' }));
          }
          out.push(entry);
        }
      } finally {
        worker.terminate();
      }
      return out;
    },
    { input, edge, high },
  );
}

describe('the resize route in the real engine', { timeout: 300000 }, () => {
  it('keeps a half-transparent image half transparent everywhere', async () => {
    const source = join(dir, 'half-clear.png');
    writeZonePlate(join(dir, 'opaque.png'), WIDTH, HEIGHT);
    execFileSync('convert', [join(dir, 'opaque.png'), '-alpha', 'set', '-channel', 'A', '-evaluate', 'set', '50%', '+channel', `PNG32:${source}`]);
    await addDiskFiles(app.page, 'clear-images', [source]);
    const [{ route }] = await resizeInPage(app.page, 'clear-images', EDGE, false);
    const out = join(dir, 'half-clear-out.png');
    writeFileSync(out, Buffer.from(route, 'base64'));
    const [min, max] = execFileSync('convert', [out, '-alpha', 'extract', '-format', '%[fx:255*minima] %[fx:255*maxima]', 'info:'], { encoding: 'utf8' }).split(' ').map(Number);
    assert.ok(min >= 125 && max <= 131, `alpha stays near 128: ${min}..${max}`);
  });

  it('downscales a zone plate and a texture within bounds of a Lanczos-3 reference that plain "high" misses', async (t) => {
    // Bounds between the route's scores and plain "high"'s (luma PSNR dB, SSIM).
    const cases = [
      { name: 'zone-plate', make: writeZonePlate, psnr: 21, ssim: 0.68 },
      { name: 'texture', make: writeTexture, psnr: 28.5, ssim: 0.96 },
    ];
    for (const c of cases) c.make(join(dir, `${c.name}.png`), WIDTH, HEIGHT);
    await addDiskFiles(app.page, 'quality-images', cases.map((c) => join(dir, `${c.name}.png`)));
    const outputs = await resizeInPage(app.page, 'quality-images', EDGE, true);
    const scores = cases.map((c, i) => {
      const reference = join(dir, `${c.name}-reference.png`);
      execFileSync('vips', ['resize', join(dir, `${c.name}.png`), reference, String(EDGE / WIDTH), '--kernel', 'lanczos3']);
      const want = readLuma(reference);
      const score = (kind) => {
        const path = join(dir, `${c.name}-${kind}.png`);
        writeFileSync(path, Buffer.from(outputs[i][kind], 'base64'));
        const got = readLuma(path);
        assert.deepEqual([got.width, got.height], [want.width, want.height], `${c.name} ${kind} size`);
        return { psnr: psnr(got, want), ssim: ssim(got, want) };
      };
      return { ...c, route: score('route'), high: score('high') };
    });
    for (const s of scores) {
      t.diagnostic(`${s.name}: route ${s.route.psnr.toFixed(1)} dB / ${s.route.ssim.toFixed(3)}, plain "high" ${s.high.psnr.toFixed(1)} dB / ${s.high.ssim.toFixed(3)}`);
      const shown = JSON.stringify({ route: s.route, high: s.high });
      assert.ok(s.route.psnr >= s.psnr && s.route.ssim >= s.ssim, `${s.name}: the route is within the bounds ${shown}`);
      assert.ok(s.high.psnr < s.psnr || s.high.ssim < s.ssim, `${s.name}: plain "high" misses the bounds ${shown}`);
    }
  });

  it('makes the same output from a HEIC photo as from its frame given as PNG, within one level', async () => {
    const source = join(dir, 'frame-source.png');
    writeTexture(source, 1200, 900);
    const heic = join(dir, 'photo.heic');
    execFileSync('heif-enc', ['-q', '90', '-o', heic, source]);
    // libheif's own command-line decoder gives the frame, independent of the page's wasm build.
    const frame = join(dir, 'photo-frame.png');
    execFileSync('heif-convert', [heic, frame]);
    await addDiskFiles(app.page, 'heic-images', [heic, frame]);
    const [fromHeic, fromFrame] = await resizeInPage(app.page, 'heic-images', EDGE, false);
    const paths = [fromHeic, fromFrame].map(({ route }, i) => {
      const path = join(dir, `heic-route-${i}.png`);
      writeFileSync(path, Buffer.from(route, 'base64'));
      return path;
    });
    assert.equal(execFileSync('identify', ['-format', '%wx%h ', ...paths], { encoding: 'utf8' }), '960x720 960x720 ');
    // The largest difference of any channel of any pixel, in 8-bit levels.
    const largest = execFileSync('convert', [...paths, '-compose', 'difference', '-composite', '-separate', '-evaluate-sequence', 'max', '-format', '%[fx:255*maxima]', 'info:'], { encoding: 'utf8' });
    assert.ok(Number(largest) <= 1, `largest difference ${largest} levels`);
  });
});
