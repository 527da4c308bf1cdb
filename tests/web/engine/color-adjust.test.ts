import { describe, expect, it } from 'vitest';
import { applyColorAdjust, isNeutralAdjust } from '../../../web/engine/color-adjust';
import { clampByte } from '../../../web/engine/pixel-values';
import type { AdjustSpec } from '../../../web/engine/types';

/** One pixel through the adjustment. */
function adjusted(adjust: AdjustSpec, pixel: number[]): number[] {
  const pixels = new Uint8ClampedArray(pixel);
  applyColorAdjust(pixels, adjust);
  return Array.from(pixels);
}

describe('clampByte', () => {
  it.each([
    [-0.1, 0],
    [255.5, 255],
    [127.5, 127.5],
    [0, 0],
    [Number.NaN, Number.NaN],
  ])('clampByte(%s) = %s', (value, expected) => expect(clampByte(value)).toBe(expected));
});

describe('isNeutralAdjust', () => {
  const neutral: [string, AdjustSpec][] = [
    ['an empty record', {}],
    ['every field at its neutral value', { brightness: 100, contrast: 100, saturation: 100, sepia: 0, sharpen: 0, blur: 0, grayscale: false, invert: false }],
    ['null fields', { brightness: null, sepia: null } as unknown as AdjustSpec],
  ];
  it.each(neutral)('%s is neutral', (_, adjust) => expect(isNeutralAdjust(adjust)).toBe(true));

  const active: [string, AdjustSpec][] = [
    ['brightness 100.000001', { brightness: 100.000001 }],
    ['a contrast that is not a number', { contrast: Number.NaN }],
    ['saturation 0', { saturation: 0 }],
    ['sepia 0.001', { sepia: 0.001 }],
    ['only a sharpen amount', { sharpen: 50 }],
    ['only a blur radius', { blur: 0.5 }],
    ['grayscale', { grayscale: true }],
    ['invert as a true-like value', { invert: 1 as unknown as boolean }],
  ];
  it.each(active)('%s is not neutral', (_, adjust) => expect(isNeutralAdjust(adjust)).toBe(false));
});

describe('brightness and contrast table (halves to the even neighbour)', () => {
  const cases: [AdjustSpec, number, number][] = [
    [{ brightness: 50 }, 1, 0],
    [{ brightness: 50 }, 3, 2],
    [{ brightness: 50 }, 5, 2],
    [{ brightness: 50 }, 7, 4],
    [{ brightness: 50 }, 255, 128],
    [{ contrast: 150 }, 43, 0],
    [{ contrast: 150 }, 128, 128],
    [{ contrast: 150 }, 212, 254],
    [{ contrast: 150 }, 213, 255],
    [{ contrast: 0, brightness: 37 }, 3, 128],
    [{ contrast: 0, brightness: 250 }, 255, 128],
    [{ brightness: 0 }, 200, 0],
    [{ brightness: 300, contrast: -100 }, 200, 0],
  ];
  it.each(cases)('%o maps %i to %i in every colour channel', (adjust, value, expected) => {
    expect(adjusted(adjust, [value, value, value, 77])).toEqual([expected, expected, expected, 77]);
  });
});

describe('mix steps', () => {
  const cases: [string, AdjustSpec, number[], number[]][] = [
    ['grayscale', { grayscale: true }, [255, 0, 0, 9], [54, 54, 54, 9]],
    ['saturation 0', { saturation: 0 }, [255, 0, 0, 9], [54, 54, 54, 9]],
    ['grayscale overrides saturation 200', { grayscale: true, saturation: 200 }, [200, 100, 50, 255], [118, 118, 118, 255]],
    ['invert', { invert: true }, [255, 0, 0, 128], [0, 255, 255, 128]],
    ['grayscale then invert', { grayscale: true, invert: true }, [255, 0, 0, 255], [201, 201, 201, 255]],
    ['sepia 80 on white', { sepia: 80 }, [255, 255, 255, 255], [255, 255, 242, 255]],
    ['sepia 100 on white', { sepia: 100 }, [255, 255, 255, 255], [255, 255, 239, 255]],
    // Sepia overshoots 255 and inversion takes it below 0 before the one clamp at the end.
    ['sepia 100 then invert on white', { sepia: 100, invert: true }, [255, 255, 255, 255], [0, 0, 16, 255]],
    ['sepia below 0 does nothing', { sepia: -50 }, [10, 200, 30, 0], [10, 200, 30, 0]],
    ['saturation 200 pushes channels apart', { saturation: 200 }, [200, 100, 50, 1], [255, 82, 0, 1]],
    // 90.5, 213, 130.5 and 24, 51.5, 84 before the store: halves go to the even neighbour.
    ['saturation 50, halves down', { saturation: 50 }, [0, 245, 80, 255], [90, 213, 130, 255]],
    ['saturation 50, a half up', { saturation: 50 }, [0, 55, 120, 255], [24, 52, 84, 255]],
    ['a huge saturation clips both ways', { saturation: 1e12 }, [200, 100, 50, 3], [255, 0, 0, 3]],
    ['a huge saturation, inverted', { saturation: 1e12, invert: true }, [200, 100, 50, 3], [0, 255, 255, 3]],
    ['a huge sepia', { sepia: 1e12 }, [200, 100, 50, 3], [0, 255, 255, 3]],
    ['a saturation that is not a number stores 0', { saturation: Number.NaN }, [200, 100, 50, 3], [0, 0, 0, 3]],
  ];
  it.each(cases)('%s: %o on %o gives %o', (_, adjust, pixel, expected) => expect(adjusted(adjust, pixel)).toEqual(expected));

  it('leaves every byte alone for a neutral record and for one with only sharpen or blur', () => {
    const pixels = [3, 130, 250, 0, 17, 1, 255, 128];
    for (const adjust of [{}, { sharpen: 50 }, { blur: 3 }] as AdjustSpec[]) {
      const buffer = new Uint8ClampedArray(pixels);
      applyColorAdjust(buffer, adjust);
      expect(Array.from(buffer)).toEqual(pixels);
    }
  });
});

describe('large images', () => {
  it.each([{ brightness: 80, contrast: 130 }, { brightness: 120, invert: true }] as AdjustSpec[])(
    'adjust %o pixel by pixel as a small image would',
    (adjust) => {
      // 300×250 pixels, enough for the word-wise table path.
      const pixels = new Uint8ClampedArray(300 * 250 * 4).map((_, i) => (i * 2654435761) >>> 24);
      const expected = new Uint8ClampedArray(pixels.length);
      for (let i = 0; i < pixels.length; i += 4) expected.set(adjusted(adjust, Array.from(pixels.subarray(i, i + 4))), i);
      applyColorAdjust(pixels, adjust);
      const firstDifference = pixels.findIndex((value, i) => value !== expected[i]);
      expect(firstDifference).toBe(-1);
    },
  );
});
