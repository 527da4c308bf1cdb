// Luma PSNR and SSIM of an image against a reference, both read by ImageMagick, RGB PSNR and
// mean chroma, and the test images that show a downscale's faults (fine text, texture, a zone
// plate for moiré).
import { execFileSync } from 'node:child_process';

/** The 8-bit RGB samples of an image file as ImageMagick reads them, with its size (no colour conversion). */
export function readRgb(path) {
  const [width, height] = execFileSync('identify', ['-format', '%w %h', `${path}[0]`], { encoding: 'utf8' }).trim().split(' ').map(Number);
  const rgb = execFileSync('convert', [`${path}[0]`, '-alpha', 'off', '-depth', '8', 'rgb:-'], { maxBuffer: width * height * 3 + 1024 });
  return { width, height, rgb };
}

/** Rec. 601 luma of an image file (any format ImageMagick reads), with its size. */
export function readLuma(path) {
  const { width, height, rgb } = readRgb(path);
  const luma = new Float64Array(width * height);
  for (let i = 0; i < luma.length; i++) luma[i] = 0.299 * rgb[3 * i] + 0.587 * rgb[3 * i + 1] + 0.114 * rgb[3 * i + 2];
  return { width, height, luma };
}

/** PSNR of two equally long lists of 8-bit samples. */
function samplePsnr(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; i++) sum += (a[i] - b[i]) ** 2;
  const mse = sum / a.length;
  return mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
}

export const psnr = (a, b) => samplePsnr(a.luma, b.luma);

/** PSNR over all three channels of two `readRgb` images. */
export function rgbPsnr(a, b) {
  if (a.rgb.length !== b.rgb.length) throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  return samplePsnr(a.rgb, b.rgb);
}

/** Mean CIELAB chroma (C*ab, D65) of a `readRgb` image whose samples are sRGB. */
export function meanChroma({ rgb }) {
  const linear = (v) => (v <= 0.04045 * 255 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
  const f = (t) => (t > (6 / 29) ** 3 ? Math.cbrt(t) : t / (3 * (6 / 29) ** 2) + 4 / 29);
  let total = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    const [r, g, b] = [linear(rgb[i]), linear(rgb[i + 1]), linear(rgb[i + 2])];
    const x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    total += Math.hypot(500 * (x - y), 200 * (y - z));
  }
  return total / (rgb.length / 3);
}

const GAUSS = (() => {
  const radius = 5;
  const taps = Array.from({ length: 2 * radius + 1 }, (_, i) => Math.exp(-((i - radius) ** 2) / (2 * 1.5 * 1.5)));
  const total = taps.reduce((s, t) => s + t, 0);
  return taps.map((t) => t / total);
})();

/** Separable 11-tap Gaussian (σ 1.5) with edges clamped. */
function blur(values, width, height) {
  const radius = (GAUSS.length - 1) / 2;
  const across = new Float64Array(values.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let s = 0;
      for (let k = -radius; k <= radius; k++) s += GAUSS[k + radius] * values[y * width + Math.min(width - 1, Math.max(0, x + k))];
      across[y * width + x] = s;
    }
  }
  const out = new Float64Array(values.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let s = 0;
      for (let k = -radius; k <= radius; k++) s += GAUSS[k + radius] * across[Math.min(height - 1, Math.max(0, y + k)) * width + x];
      out[y * width + x] = s;
    }
  }
  return out;
}

/** Mean SSIM of the luma (Gaussian window, the usual constants for 8-bit values). */
export function ssim(a, b) {
  if (a.width !== b.width || a.height !== b.height) throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  const { width, height } = a;
  const n = width * height;
  const product = (f) => Float64Array.from({ length: n }, (_, i) => f(a.luma[i], b.luma[i]));
  const muA = blur(a.luma, width, height);
  const muB = blur(b.luma, width, height);
  const aa = blur(product((x) => x * x), width, height);
  const bb = blur(product((_, y) => y * y), width, height);
  const ab = blur(product((x, y) => x * y), width, height);
  const c1 = (0.01 * 255) ** 2;
  const c2 = (0.03 * 255) ** 2;
  let total = 0;
  for (let i = 0; i < n; i++) {
    const varA = aa[i] - muA[i] ** 2;
    const varB = bb[i] - muB[i] ** 2;
    const cov = ab[i] - muA[i] * muB[i];
    total += ((2 * muA[i] * muB[i] + c1) * (2 * cov + c2)) / ((muA[i] ** 2 + muB[i] ** 2 + c1) * (varA + varB + c2));
  }
  return total / n;
}

/** A zone plate: rings whose frequency rises from 0 at the centre to 0.5 cycles a pixel at the corners, as PNG. */
export function writeZonePlate(path, width, height) {
  const cx = width / 2;
  const cy = height / 2;
  const reach = Math.hypot(cx, cy);
  const gray = Buffer.alloc(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const r2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2;
      gray[y * width + x] = Math.round(127.5 + 127 * Math.cos((Math.PI * r2) / (2 * reach)));
    }
  }
  execFileSync('convert', ['-size', `${width}x${height}`, '-depth', '8', 'gray:-', path], { input: gray, maxBuffer: 1 << 20 });
}

/** Lines of small black text on white, as PNG. */
export function writeFineText(path, width, height) {
  const line = 'The quick brown fox jumps over the lazy dog 0123456789, Velmora batch resize check. ';
  const lines = Array.from({ length: Math.ceil(height / 15) }, (_, i) => line.repeat(Math.ceil(width / 450)).slice(i % 40));
  const annotate = lines.flatMap((text, i) => ['-annotate', `+4+${12 + 15 * i}`, text]);
  execFileSync('convert', ['-size', `${width}x${height}`, 'xc:white', '-font', 'DejaVu-Sans', '-pointsize', '12', '-fill', 'black', ...annotate, path]);
}

/** Seeded noise softened a little, a stand-in for foliage or fabric, as PNG. */
export function writeTexture(path, width, height) {
  execFileSync('convert', ['-seed', '7', '-size', `${width}x${height}`, 'xc:gray50', '+noise', 'Random', '-blur', '0x0.8', '-normalize', '-colorspace', 'sRGB', path]);
}
