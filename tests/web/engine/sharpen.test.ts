import { describe, expect, it } from 'vitest';
import { applySharpen } from '../../../web/engine/sharpen';

/** A width × height image of `edge` in every colour channel with `centre` at (1, 1). */
function image(width: number, height: number, edge: number, centre: number): Uint8ClampedArray {
  const pixels = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < pixels.length; i += 4) pixels.set([edge, edge, edge, 200], i);
  pixels.set([centre, centre, centre], (width + 1) * 4);
  return pixels;
}

describe('applySharpen on a 3×3 image', () => {
  const cases: [number, number, number][] = [
    // amount, centre before, centre after (edge pixels 50)
    [100, 100, 255],
    [50, 100, 200],
    [100, 60, 100],
    [150, 60, 100],
    [0, 60, 60],
    [-20, 60, 60],
    [Number.NaN, 60, 60],
  ];
  it.each(cases)('amount %s turns a centre of %i into %i and keeps border and alpha', (amount, before, after) => {
    const pixels = image(3, 3, 50, before);
    applySharpen(pixels, 3, 3, amount);
    const expected = image(3, 3, 50, after);
    expect(Array.from(pixels)).toEqual(Array.from(expected));
  });

  it('reads neighbours from the unsharpened image', () => {
    // A 4×3 row 50 100 100 50: each inner pixel sees the other's old value.
    const pixels = new Uint8ClampedArray(4 * 3 * 4).fill(50);
    pixels.set([100, 100, 100, 255, 100, 100, 100, 255], 5 * 4);
    applySharpen(pixels, 4, 3, 10);
    // 1.4 × 100 − 0.1 × (50 + 100 + 50 + 50) = 115
    expect(Array.from(pixels.subarray(20, 28))).toEqual([115, 115, 115, 255, 115, 115, 115, 255]);
  });

  it.each([
    [2, 5],
    [5, 2],
  ])('changes nothing on a %i×%i image', (width, height) => {
    const pixels = new Uint8ClampedArray(width * height * 4).map((_, i) => (i * 37) % 256);
    const before = Array.from(pixels);
    applySharpen(pixels, width, height, 100);
    expect(Array.from(pixels)).toEqual(before);
  });
});
