import { wholeAtLeast } from './pixel-values';
import type { PixelRect } from './types';

/**
 * One blur pass along rows (horizontal) or columns, each channel by itself. Running window
 * sums make a sample cost the same whatever the radius; windows are cut at the line's ends
 * and averaged over the samples they cover. The sums are of whole bytes, so they are exact
 * and equal to differences of prefix sums.
 */
export function boxBlurPass(
  source: Uint8ClampedArray,
  target: Uint8ClampedArray,
  width: number,
  height: number,
  radius: number,
  horizontal: boolean,
): void {
  const full = fullWindowMeans(2 * radius + 1, width * height * 4);
  if (horizontal) blurRows(source, target, width, height, radius, full);
  else blurColumns(source, target, width, height, radius, full);
}

/**
 * Every mean of a full window, looked up by its sum instead of divided out a sample;
 * only when the table is small beside the pass.
 */
function fullWindowMeans(count: number, samples: number): Uint8ClampedArray | undefined {
  const size = 255 * count + 1;
  if (size > samples / 8 || size > 1 << 20) return undefined;
  const means = new Uint8ClampedArray(size);
  for (let sum = 0; sum < size; sum++) means[sum] = sum / count;
  return means;
}

function blurRows(
  source: Uint8ClampedArray,
  target: Uint8ClampedArray,
  width: number,
  height: number,
  radius: number,
  full: Uint8ClampedArray | undefined,
): void {
  const last = width - 1;
  for (let row = 0; row < height; row++) {
    const base = row * width * 4;
    let r = 0;
    let g = 0;
    let b = 0;
    let a = 0;
    for (let at = base, end = base + Math.min(last, radius) * 4; at <= end; at += 4) {
      r += source[at];
      g += source[at + 1];
      b += source[at + 2];
      a += source[at + 3];
    }
    for (let i = 0, at = base; i < width; i++, at += 4) {
      if (full !== undefined && i >= radius && i + radius <= last) {
        target[at] = full[r];
        target[at + 1] = full[g];
        target[at + 2] = full[b];
        target[at + 3] = full[a];
      } else {
        const count = Math.min(last, i + radius) - Math.max(0, i - radius) + 1;
        target[at] = r / count;
        target[at + 1] = g / count;
        target[at + 2] = b / count;
        target[at + 3] = a / count;
      }
      if (i + radius < last) {
        const enter = at + (radius + 1) * 4;
        r += source[enter];
        g += source[enter + 1];
        b += source[enter + 2];
        a += source[enter + 3];
      }
      if (i >= radius) {
        const leave = at - radius * 4;
        r -= source[leave];
        g -= source[leave + 1];
        b -= source[leave + 2];
        a -= source[leave + 3];
      }
    }
  }
}

// Columns are walked row by row with one running sum per column and channel, so memory
// is read in order instead of one row apart.
function blurColumns(
  source: Uint8ClampedArray,
  target: Uint8ClampedArray,
  width: number,
  height: number,
  radius: number,
  full: Uint8ClampedArray | undefined,
): void {
  const rowLength = width * 4;
  const last = height - 1;
  // Whole-number sums are faster; a column's sum fits them unless it is millions of rows long.
  const sums = 255 * height < 2 ** 31 ? new Int32Array(rowLength) : new Float64Array(rowLength);
  for (let row = 0; row <= Math.min(last, radius); row++) addRow(sums, source, row * rowLength, 1);
  for (let y = 0; y < height; y++) {
    const count = Math.min(last, y + radius) - Math.max(0, y - radius) + 1;
    const base = y * rowLength;
    if (full !== undefined && count === 2 * radius + 1) for (let j = 0; j < rowLength; j++) target[base + j] = full[sums[j]];
    else for (let j = 0; j < rowLength; j++) target[base + j] = sums[j] / count;
    if (y + radius < last) addRow(sums, source, base + (radius + 1) * rowLength, 1);
    if (y >= radius) addRow(sums, source, base - radius * rowLength, -1);
  }
}

function addRow(sums: Int32Array | Float64Array, source: Uint8ClampedArray, start: number, sign: number): void {
  for (let j = 0; j < sums.length; j++) sums[j] += sign * source[start + j];
}

/** All four channels, one pass each way; an image too small for the radius stays as it is. */
export function boxBlur(pixels: Uint8ClampedArray, width: number, height: number, radius: number): void {
  const r = wholeAtLeast(radius, 1);
  if (width < 2 * r + 1 || height < 2 * r + 1) return;
  const between = new Uint8ClampedArray(pixels.length);
  boxBlurPass(pixels, between, width, height, r, true);
  boxBlurPass(between, pixels, width, height, r, false);
}

/**
 * Blurs inside the rectangle only, with the pixels up to the radius around it as context;
 * only that grown window is copied, never the whole image.
 */
export function blurRegion(pixels: Uint8ClampedArray, width: number, height: number, rect: PixelRect, radius: number): void {
  const left = Math.max(0, rect.x - radius);
  const top = Math.max(0, rect.y - radius);
  const windowWidth = Math.min(width, rect.x + rect.width + radius) - left;
  const windowHeight = Math.min(height, rect.y + rect.height + radius) - top;
  if (windowWidth < 2 * radius + 1 || windowHeight < 2 * radius + 1) return;
  const windowRow = windowWidth * 4;
  const grown = new Uint8ClampedArray(windowRow * windowHeight);
  for (let row = 0; row < windowHeight; row++) {
    const from = ((top + row) * width + left) * 4;
    grown.set(pixels.subarray(from, from + windowRow), row * windowRow);
  }
  boxBlur(grown, windowWidth, windowHeight, radius);
  for (let y = rect.y; y < rect.y + rect.height; y++) {
    const from = (y - top) * windowRow + (rect.x - left) * 4;
    pixels.set(grown.subarray(from, from + rect.width * 4), (y * width + rect.x) * 4);
  }
}
