// Resize routes of the real program's engine (Qt WebEngine) against a Lanczos-3 reference
// (vips), 4000×3000 → 1920×1440, on a photo, fine text, a texture and a zone plate: time per
// draw (best of 5, rasterised) and luma PSNR / SSIM. Headless Chromium's "high" is one more row.
//
//   node bench/resize/run.mjs [width [height]]   (default 1920, height keeping the aspect)
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { makePhotos, workDir as batchDir } from '../batch/inputs.mjs';
import { openChromium, openProgram } from '../batch/pages.mjs';
import { engineScaleScript } from './engine-script.mjs';
import { psnr, readLuma, ssim, writeFineText, writeTexture, writeZonePlate } from '../../tests/support/image-quality.mjs';

if (!process.env.DISPLAY) {
  const xvfb = ['-a', '-s', '-screen 0 1920x1200x24', process.execPath, ...process.argv.slice(1)];
  process.exit(spawnSync('xvfb-run', xvfb, { stdio: 'inherit' }).status ?? 1);
}

const WIDTH = 4000;
const HEIGHT = 3000;
const OUT_W = Number(process.argv[2] ?? 1920);
// A second number gives the height (an icon's square); otherwise the aspect is kept.
const OUT_H = Number(process.argv[3] ?? Math.round((OUT_W * HEIGHT) / WIDTH));
const dir = join(batchDir, '..', 'resize');
mkdirSync(dir, { recursive: true });

const photos = await makePhotos();
const images = [
  { name: 'photo', make: (p) => execFileSync('convert', [photos[0], p]) },
  { name: 'text', make: (p) => writeFineText(p, WIDTH, HEIGHT) },
  { name: 'texture', make: (p) => writeTexture(p, WIDTH, HEIGHT) },
  { name: 'zone plate', make: (p) => writeZonePlate(p, WIDTH, HEIGHT) },
].map((image) => {
  const path = join(dir, `${image.name.replace(' ', '-')}.png`);
  if (!existsSync(path)) image.make(path);
  const reference = join(dir, `${image.name.replace(' ', '-')}-lanczos3-${OUT_W}x${OUT_H}.png`);
  if (!existsSync(reference)) execFileSync('vips', ['resize', path, reference, String(OUT_W / WIDTH), '--vscale', String(OUT_H / HEIGHT), '--kernel', 'lanczos3']);
  return { ...image, path, reference: readLuma(reference) };
});

/** In the page: every route draws each image to the target size; times and PNG bytes come back. */
async function measure(page, routes) {
  return page.evaluate(
    async ({ routes, width, height }) => {
      const draw = (source, target, quality, alpha = 1) => {
        const context = target.getContext('2d');
        context.imageSmoothingEnabled = true;
        context.imageSmoothingQuality = quality;
        context.globalAlpha = alpha;
        context.drawImage(source, 0, 0, target.width, target.height);
        context.globalAlpha = 1;
        return target;
      };
      const lod = (source) => Math.log2(Math.max(source.width / width, source.height / height));
      const frac = (x) => x - Math.floor(x);
      const impl = {
        high: (s) => draw(s, new OffscreenCanvas(width, height), 'high'),
        medium: (s) => draw(s, new OffscreenCanvas(width, height), 'medium'),
        low: (s) => draw(s, new OffscreenCanvas(width, height), 'low'),
        'low, then medium at frac(lod − 0.5)': (s) => draw(s, draw(s, new OffscreenCanvas(width, height), 'low'), 'medium', frac(lod(s) - 0.5)),
        "the engine's route": (s) => globalThis.velmoraScale.scaledCopy(s, width, height),
      };
      const input = document.getElementById('resize-images');
      const out = {};
      for (const file of input.files) {
        const bitmap = await createImageBitmap(file);
        out[file.name] = {};
        for (const route of routes) {
          let best = Infinity;
          let result;
          for (let run = 0; run < 5; run++) {
            const started = performance.now();
            result = impl[route](bitmap);
            // Reading one pixel makes the engine rasterise the recorded draws.
            result.getContext('2d').getImageData(0, 0, 1, 1);
            best = Math.min(best, performance.now() - started);
          }
          const png = new Uint8Array(await (await result.convertToBlob({ type: 'image/png' })).arrayBuffer());
          let text = '';
          for (let i = 0; i < png.length; i += 0x8000) text += String.fromCharCode(...png.subarray(i, i + 0x8000));
          out[file.name][route] = { ms: best, png: btoa(text) };
        }
        bitmap.close();
      }
      return out;
    },
    { routes, width: OUT_W, height: OUT_H },
  );
}

const routes = ['high', 'medium', 'low, then medium at frac(lod − 0.5)', "the engine's route"];
const engineScript = await engineScaleScript();
const rows = [];
for (const [label, open, which] of [['program', openProgram, routes], ['headless Chromium', openChromium, ['high', routes[3]]]]) {
  const side = await open();
  try {
    await side.addFiles('resize-images', images.map((i) => i.path));
    await side.page.addScriptTag({ content: engineScript });
    const out = await measure(side.page, which);
    for (const route of which) {
      const row = { label: `${label} (${side.version}): ${route}`, ms: [], scores: [] };
      for (const image of images) {
        const entry = out[image.path.split('/').pop()][route];
        const file = join(dir, `out-${label.replace(' ', '-')}-${routes.indexOf(route)}-${image.name.replace(' ', '-')}.png`);
        writeFileSync(file, Buffer.from(entry.png, 'base64'));
        const luma = readLuma(file);
        row.ms.push(entry.ms);
        row.scores.push(`${psnr(luma, image.reference).toFixed(1)}/${ssim(luma, image.reference).toFixed(3)}`);
      }
      rows.push(row);
    }
  } finally {
    await side.close();
  }
}
console.log(`\n${WIDTH}x${HEIGHT} → ${OUT_W}x${OUT_H}, luma PSNR dB / SSIM against vips Lanczos-3; load average ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
console.log(`| route | ms (min–max over the images) | ${images.map((i) => i.name).join(' | ')} |`);
console.log(`|---|---|${images.map(() => '---').join('|')}|`);
for (const row of rows) {
  console.log(`| ${row.label} | ${Math.min(...row.ms).toFixed(0)}–${Math.max(...row.ms).toFixed(0)} | ${row.scores.join(' | ')} |`);
}
