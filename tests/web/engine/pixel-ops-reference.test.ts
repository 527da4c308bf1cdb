// The pixel operations against a plain, slow reimplementation written straight from their
// rules, on random images and settings from a seeded generator.
import { describe, expect, it } from 'vitest';
import { boxBlur } from '../../../web/engine/box-blur';
import { applyColorAdjust } from '../../../web/engine/color-adjust';
import { applyMosaic } from '../../../web/engine/mosaic';
import { applySharpen } from '../../../web/engine/sharpen';
import type { AdjustSpec, CropRect, MosaicSpec } from '../../../web/engine/types';

type Image = { width: number; height: number; data: number[] };

/** Clamp to 0..255, then nearest whole number with an exact half to the even one; NaN is 0. */
function store(value: number): number {
  if (Number.isNaN(value)) return 0;
  const v = Math.min(255, Math.max(0, value));
  const down = Math.floor(v);
  const rest = v - down;
  if (rest > 0.5) return down + 1;
  if (rest < 0.5) return down;
  return down % 2 === 0 ? down : down + 1;
}

const halfUp = (value: number): number => {
  const down = Math.floor(value);
  return value - down >= 0.5 ? down + 1 : down;
};

function colour(image: Image, adjust: AdjustSpec): Image {
  const b = (adjust.brightness ?? 100) / 100;
  const c = (adjust.contrast ?? 100) / 100;
  const s = (adjust.saturation ?? 100) / 100;
  const p = (adjust.sepia ?? 0) / 100;
  const data = [...image.data];
  for (let i = 0; i < data.length; i += 4) {
    let [r, g, bl] = [0, 1, 2].map((k) => store((data[i + k] * b - 128) * c + 128));
    if (s !== 1 || adjust.grayscale || adjust.invert || p > 0) {
      const y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
      [r, g, bl] = [r, g, bl].map((v) => y + (v - y) * s);
      if (adjust.grayscale) [r, g, bl] = [y, y, y];
      if (p > 0) {
        const tone = [0.393 * r + 0.769 * g + 0.189 * bl, 0.349 * r + 0.686 * g + 0.168 * bl, 0.272 * r + 0.534 * g + 0.131 * bl];
        [r, g, bl] = [r + (tone[0] - r) * p, g + (tone[1] - g) * p, bl + (tone[2] - bl) * p];
      }
      if (adjust.invert) [r, g, bl] = [255 - r, 255 - g, 255 - bl];
    }
    [data[i], data[i + 1], data[i + 2]] = [store(r), store(g), store(bl)];
  }
  return { ...image, data };
}

const at = (image: Image, x: number, y: number, k: number): number => image.data[(y * image.width + x) * 4 + k];

function sharpen(image: Image, amount: number): Image {
  const k = Math.min(100, Math.max(0, amount)) / 100;
  if (!(k > 0) || image.width < 3 || image.height < 3) return image;
  const data = [...image.data];
  for (let y = 1; y < image.height - 1; y++) {
    for (let x = 1; x < image.width - 1; x++) {
      for (let ch = 0; ch < 3; ch++) {
        const around = at(image, x - 1, y, ch) + at(image, x + 1, y, ch) + at(image, x, y - 1, ch) + at(image, x, y + 1, ch);
        data[(y * image.width + x) * 4 + ch] = store((1 + 4 * k) * at(image, x, y, ch) - k * around);
      }
    }
  }
  return { ...image, data };
}

/** Every window summed afresh: the cost grows with the radius, which is the point. */
function blur(image: Image, radius: number): Image {
  const r = Math.max(1, Math.floor(radius));
  const { width, height } = image;
  if (width < 2 * r + 1 || height < 2 * r + 1) return image;
  const pass = (source: Image, dx: number, dy: number): Image => {
    const data = [...source.data];
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        for (let ch = 0; ch < 4; ch++) {
          let sum = 0;
          let count = 0;
          for (let d = -r; d <= r; d++) {
            const [sx, sy] = [x + d * dx, y + d * dy];
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            sum += at(source, sx, sy, ch);
            count++;
          }
          data[(y * width + x) * 4 + ch] = store(sum / count);
        }
      }
    }
    return { ...source, data };
  };
  return pass(pass(image, 1, 0), 0, 1);
}

function regionRect(region: CropRect, width: number, height: number) {
  const fraction = (v: number) => (Number.isNaN(v) ? 0 : Math.min(1, Math.max(0, v)));
  const x = Math.min(width - 1, Math.max(0, halfUp(fraction(region.x) * width)));
  const y = Math.min(height - 1, Math.max(0, halfUp(fraction(region.y) * height)));
  const w = Math.min(width - x, Math.max(1, halfUp(fraction(region.width) * width)));
  const h = Math.min(height - y, Math.max(1, halfUp(fraction(region.height) * height)));
  return w >= 2 && h >= 2 ? { x, y, w, h } : undefined;
}

function mosaic(image: Image, spec: MosaicSpec): Image {
  let current = image;
  for (const region of spec.regions) {
    const rect = regionRect(region, image.width, image.height);
    if (rect === undefined) continue;
    const inside = (x: number, y: number) => x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
    const data = [...current.data];
    if (spec.mode === 'blur') {
      const r = Math.max(1, Math.floor(spec.blurRadius ?? 8));
      const left = Math.max(0, rect.x - r);
      const top = Math.max(0, rect.y - r);
      const windowWidth = Math.min(image.width, rect.x + rect.w + r) - left;
      const windowHeight = Math.min(image.height, rect.y + rect.h + r) - top;
      if (windowWidth >= 2 * r + 1 && windowHeight >= 2 * r + 1) {
        const blurred = blur(current, r);
        for (let i = 0; i < data.length; i++) if (inside((i >> 2) % image.width, Math.floor(i / 4 / image.width))) data[i] = blurred.data[i];
      }
    } else {
      const e = Math.max(2, Math.floor(spec.pixelSize ?? 10));
      const block = (x: number, y: number) => `${Math.floor((x - rect.x) / e)}:${Math.floor((y - rect.y) / e)}`;
      const sums = new Map<string, number[]>();
      for (let y = rect.y; y < rect.y + rect.h; y++) {
        for (let x = rect.x; x < rect.x + rect.w; x++) {
          const sum = sums.get(block(x, y)) ?? [0, 0, 0, 0, 0];
          for (let ch = 0; ch < 4; ch++) sum[ch] += at(current, x, y, ch);
          sum[4]++;
          sums.set(block(x, y), sum);
        }
      }
      for (let y = rect.y; y < rect.y + rect.h; y++) {
        for (let x = rect.x; x < rect.x + rect.w; x++) {
          const sum = sums.get(block(x, y))!;
          for (let ch = 0; ch < 4; ch++) data[(y * image.width + x) * 4 + ch] = halfUp(sum[ch] / sum[4]);
        }
      }
    }
    current = { ...current, data };
  }
  return current;
}

/** mulberry32: small, seeded, good enough to pick cases. */
function generator(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo: number, hi: number) => lo + Math.floor(next() * (hi - lo + 1));
  const maybe = <T>(chance: number, value: () => T): T | undefined => (next() < chance ? value() : undefined);
  return { next, int, maybe };
}

function randomCase(seed: number, index: number) {
  const g = generator(seed);
  const sizes = [
    [1, 1],
    [257, 131],
    [3, 3],
  ];
  const [width, height] = sizes[index] ?? [g.int(1, 257), g.int(1, 131)];
  // Mostly photo-like smooth content, with noise so that every channel value occurs.
  const data = Array.from({ length: width * height * 4 }, (_, i) =>
    g.next() < 0.3 ? g.int(0, 255) : (((i >> 2) % width) * 3 + Math.floor(i / 4 / width) * 2 + (i % 4) * 40) % 256,
  );
  const adjust: AdjustSpec = {
    brightness: g.maybe(0.6, () => g.int(0, 200)),
    contrast: g.maybe(0.6, () => g.int(0, 200)),
    saturation: g.maybe(0.4, () => g.int(0, 200)),
    sepia: g.maybe(0.3, () => g.int(-10, 120)),
    grayscale: g.next() < 0.2,
    invert: g.next() < 0.2,
    sharpen: g.maybe(0.5, () => g.int(-10, 130)),
    blur: g.maybe(0.5, () => g.next() * 12),
  };
  const region = (): CropRect => ({ x: g.next() * 1.2 - 0.1, y: g.next() * 1.2 - 0.1, width: g.next() * 0.8, height: g.next() * 0.8 });
  const spec: MosaicSpec = {
    mode: ['blur', 'pixelate', 'other'][g.int(0, 2)],
    pixelSize: g.maybe(0.7, () => g.next() * 20),
    blurRadius: g.maybe(0.7, () => g.next() * 10),
    regions: Array.from({ length: g.int(0, 3) }, region),
  };
  return { image: { width, height, data }, adjust, spec };
}

describe('pixel operations against the plain reimplementation', () => {
  const cases = Array.from({ length: 40 }, (_, index) => ({ index, seed: 0x5eed + index * 7919 }));
  it.each(cases)('case $index (seed $seed)', ({ index, seed }) => {
    const { image, adjust, spec } = randomCase(seed, index);
    const { width, height } = image;
    const pixels = new Uint8ClampedArray(image.data);
    const steps: [string, () => void, Image][] = [];
    let expected = colour(image, adjust);
    steps.push(['colour', () => applyColorAdjust(pixels, adjust), expected]);
    if (adjust.sharpen !== undefined) {
      expected = sharpen(expected, adjust.sharpen);
      steps.push(['sharpen', () => applySharpen(pixels, width, height, adjust.sharpen!), expected]);
    }
    if (adjust.blur !== undefined) {
      expected = blur(expected, adjust.blur);
      steps.push(['blur', () => boxBlur(pixels, width, height, adjust.blur!), expected]);
    }
    expected = mosaic(expected, spec);
    steps.push(['mosaic', () => applyMosaic(pixels, width, height, spec), expected]);
    for (const [name, run, result] of steps) {
      run();
      expect(Array.from(pixels), `${name} on ${width}×${height} with ${JSON.stringify({ adjust, spec })}`).toEqual(result.data);
    }
  });
});
