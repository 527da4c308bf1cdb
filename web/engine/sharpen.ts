import { storeByte } from './pixel-values';
import { clampUnit } from './rounding';

/** A 4-neighbour sharpen of the inner pixels' colour; reads come from a snapshot. */
export function applySharpen(pixels: Uint8ClampedArray, width: number, height: number, amount: number): void {
  // clampUnit also turns a not-a-number amount into "no sharpening".
  const k = clampUnit(amount / 100);
  if (k === 0 || width < 3 || height < 3) return;
  const snapshot = pixels.slice();
  // Results stay within ±2295, so the plain byte store applies.
  const bytes = new Uint8Array(pixels.buffer, pixels.byteOffset, pixels.length);
  const row = width * 4;
  const centre = 1 + 4 * k;
  for (let y = 1; y < height - 1; y++) {
    for (let at = y * row + 4, end = (y + 1) * row - 4; at < end; at += 4) {
      for (let c = at; c < at + 3; c++) {
        storeByte(bytes, c, centre * snapshot[c] - k * (snapshot[c - 4] + snapshot[c + 4] + snapshot[c - row] + snapshot[c + row]));
      }
    }
  }
}
