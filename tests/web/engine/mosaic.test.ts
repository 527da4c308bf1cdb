import { describe, expect, it } from 'vitest';
import { blurRegion } from '../../../web/engine/box-blur';
import { applyMosaic, pixelateRegion, regionToPixels } from '../../../web/engine/mosaic';
import type { CropRect, MosaicSpec, PixelRect } from '../../../web/engine/types';

const noise = (width: number, height: number): Uint8ClampedArray =>
  new Uint8ClampedArray(width * height * 4).map((_, i) => (i * 2654435761) >>> 24);

describe('regionToPixels', () => {
  const cases: [string, CropRect, number, number, PixelRect | undefined][] = [
    ['a plain region', { x: 0.25, y: 0.5, width: 0.5, height: 0.04 }, 100, 50, { x: 25, y: 25, width: 50, height: 2 }],
    ['a region past the right edge is cut there', { x: 0.9, y: 0, width: 0.5, height: 1 }, 100, 50, { x: 90, y: 0, width: 10, height: 50 }],
    ['x 0.995 rounds to 100, clamps to 99 and is 1 wide', { x: 0.995, y: 0, width: 0.5, height: 0.5 }, 100, 50, undefined],
    ['a region 1 pixel high', { x: 0, y: 0, width: 1, height: 0.02 }, 100, 50, undefined],
    ['a region 1.5 pixels wide rounds up to 2', { x: 0, y: 0, width: 0.015, height: 0.5 }, 100, 50, { x: 0, y: 0, width: 2, height: 25 }],
    ['a start left of the image keeps the full size', { x: -0.3, y: -1, width: 0.5, height: 0.2 }, 100, 50, { x: 0, y: 0, width: 50, height: 10 }],
    ['a size above 1 counts as the whole image', { x: 0.5, y: 0, width: 3, height: 3 }, 100, 50, { x: 50, y: 0, width: 50, height: 50 }],
    ['values that are not numbers', { x: Number.NaN, y: 0, width: Number.NaN, height: 1 }, 100, 50, undefined],
    ['a 1×1 image', { x: 0, y: 0, width: 1, height: 1 }, 1, 1, undefined],
  ];
  it.each(cases)('%s', (_, region, width, height, expected) => expect(regionToPixels(region, width, height)).toEqual(expected));
});

describe('pixelateRegion', () => {
  /** Rows of red values of a width-wide image after pixelating. */
  const pixelated = (rows: number[][], rect: PixelRect, size: number): number[][] => {
    const width = rows[0].length;
    const pixels = new Uint8ClampedArray(rows.length * width * 4);
    rows.flat().forEach((value, i) => pixels.set([value, value, value, value], i * 4));
    pixelateRegion(pixels, width, rect, size);
    // All four channels, alpha included, are averaged alike.
    for (let i = 0; i < pixels.length; i += 4) expect(Array.from(pixels.subarray(i + 1, i + 4))).toEqual([pixels[i], pixels[i], pixels[i]]);
    return rows.map((row, y) => row.map((_, x) => pixels[(y * width + x) * 4]));
  };

  it('tiles a 5×2 region into blocks of 2×2, 2×2 and 1×2 from its own corner', () => {
    const rows = [
      [1, 0, 4, 8, 16, 32, 64],
      [9, 0, 8, 16, 32, 64, 100],
      [5, 5, 5, 5, 5, 5, 5],
    ];
    expect(pixelated(rows, { x: 1, y: 0, width: 5, height: 2 }, 2)).toEqual([
      // (0+4+0+8)/4 = 3; (8+16+16+32)/4 = 18; (32+64)/2 = 48
      [1, 3, 3, 18, 18, 48, 64],
      [9, 3, 3, 18, 18, 48, 100],
      [5, 5, 5, 5, 5, 5, 5],
    ]);
  });

  it('rounds a block mean half up: 2, 3, 2, 3 gives 3', () => {
    expect(pixelated([[2, 3], [2, 3]], { x: 0, y: 0, width: 2, height: 2 }, 2)).toEqual([[3, 3], [3, 3]]);
  });

  it('cuts the last row of blocks at the bottom edge', () => {
    const rows = [[10, 10, 10], [20, 20, 20], [30, 30, 30], [41, 41, 41]];
    // Block edge 3: rows 0-2 average 20, row 3 alone keeps 41.
    expect(pixelated(rows, { x: 0, y: 0, width: 3, height: 4 }, 3)).toEqual([[20, 20, 20], [20, 20, 20], [20, 20, 20], [41, 41, 41]]);
  });

  it.each([1, 2.9, -4, Number.NaN])('block size %s acts as 2', (size) => {
    const rect = { x: 1, y: 1, width: 7, height: 5 };
    const asTwo = noise(10, 8);
    pixelateRegion(asTwo, 10, rect, 2);
    const pixels = noise(10, 8);
    pixelateRegion(pixels, 10, rect, size);
    expect(Array.from(pixels)).toEqual(Array.from(asTwo));
  });
});

describe('applyMosaic', () => {
  const regions = [{ x: 0.1, y: 0.2, width: 0.5, height: 0.5 }];
  const run = (mosaic: MosaicSpec): number[] => {
    const pixels = noise(40, 30);
    applyMosaic(pixels, 40, 30, mosaic);
    return Array.from(pixels);
  };
  const rect = { x: 4, y: 6, width: 20, height: 15 };
  const pixelatedBy = (size: number): number[] => {
    const pixels = noise(40, 30);
    pixelateRegion(pixels, 40, rect, size);
    return Array.from(pixels);
  };
  const blurredBy = (radius: number): number[] => {
    const pixels = noise(40, 30);
    blurRegion(pixels, 40, 30, rect, radius);
    return Array.from(pixels);
  };

  it.each(['pixelate', undefined, 'mosaic'])('mode %s pixelates, by default with blocks of 10', (mode) => {
    expect(run({ mode: mode as string, regions })).toEqual(pixelatedBy(10));
  });

  it('mode blur blurs, by default with radius 8, floored and at least 1', () => {
    expect(run({ mode: 'blur', regions })).toEqual(blurredBy(8));
    expect(run({ mode: 'blur', blurRadius: 3.7, regions })).toEqual(blurredBy(3));
    expect(run({ mode: 'blur', blurRadius: 0, regions })).toEqual(blurredBy(1));
  });

  it('works the regions in order, each on what the one before left', () => {
    const second = { x: 0.3, y: 0.3, width: 0.5, height: 0.5 };
    const pixels = noise(40, 30);
    applyMosaic(pixels, 40, 30, { mode: 'blur', blurRadius: 2, regions: [...regions, second] });
    const stepwise = noise(40, 30);
    applyMosaic(stepwise, 40, 30, { mode: 'blur', blurRadius: 2, regions });
    applyMosaic(stepwise, 40, 30, { mode: 'blur', blurRadius: 2, regions: [second] });
    expect(Array.from(pixels)).toEqual(Array.from(stepwise));
  });

  it('skips regions under 2 × 2 pixels and an empty list', () => {
    expect(run({ mode: 'pixelate', regions: [{ x: 0.995, y: 0, width: 0.5, height: 1 }] })).toEqual(Array.from(noise(40, 30)));
    expect(run({ mode: 'pixelate', regions: [] })).toEqual(Array.from(noise(40, 30)));
  });
});
