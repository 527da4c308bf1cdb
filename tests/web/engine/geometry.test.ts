import { describe, expect, it } from 'vitest';
import { applyResizeSpec, composeCrop, cropToPixels, fitLongestEdge, rotatedBounds } from '../../../web/engine/geometry';
import { clampUnit, roundHalfUp } from '../../../web/engine/rounding';
import type { CropRect, ImageSize, ResizeSpec } from '../../../web/engine/types';

describe('clampUnit and rounding', () => {
  it.each([
    [Number.NaN, 0],
    [-0.5, 0],
    [1.5, 1],
    [0.25, 0.25],
    [Infinity, 1],
  ])('clampUnit(%s) = %s', (input, expected) => expect(clampUnit(input)).toBe(expected));

  it.each([
    [166.5, 167],
    [562.5, 563],
    [2.4999, 2],
    [0, 0],
  ])('roundHalfUp(%s) = %s', (input, expected) => expect(roundHalfUp(input)).toBe(expected));
});

describe('cropToPixels', () => {
  const cases: [CropRect, number, number, object][] = [
    [{ x: 0.25, y: 0.5, width: 1, height: 1 }, 100, 50, { x: 25, y: 25, width: 75, height: 25 }],
    [{ x: 1, y: 1, width: 0.5, height: 0.5 }, 100, 50, { x: 99, y: 49, width: 1, height: 1 }],
    [{ x: -0.2, y: 0, width: 0, height: 0 }, 100, 50, { x: 0, y: 0, width: 1, height: 1 }],
    [{ x: 0, y: 0, width: 1, height: 1 }, 7, 3, { x: 0, y: 0, width: 7, height: 3 }],
    // The extent comes from the width fraction, not from the right edge.
    [{ x: 0.005, y: 0, width: 0.5, height: 2 }, 100, 10, { x: 1, y: 0, width: 50, height: 10 }],
    [{ x: Number.NaN, y: 0.5, width: Number.NaN, height: 0.5 }, 9, 9, { x: 0, y: 5, width: 1, height: 4 }],
  ];
  it.each(cases)('%o on %i×%i', (crop, w, h, expected) => expect(cropToPixels(crop, w, h)).toEqual(expected));
});

describe('composeCrop', () => {
  it('nests the inner rectangle in the outer one', () => {
    expect(composeCrop({ x: 0.25, y: 0.5, width: 0.5, height: 0.5 }, { x: 0.5, y: 0.5, width: 0.5, height: 0.5 })).toEqual({
      x: 0.5,
      y: 0.75,
      width: 0.25,
      height: 0.25,
    });
  });
  it('limits each value on its own without cutting x + width', () => {
    expect(composeCrop({ x: 0.8, y: 0, width: 1, height: 1 }, { x: 0.5, y: -1, width: 1.5, height: 1 })).toEqual({
      x: 1,
      y: 0,
      width: 1,
      height: 1,
    });
  });
});

describe('applyResizeSpec', () => {
  const s400x300 = { width: 400, height: 300 };
  const cases: [ImageSize, ResizeSpec | undefined, ImageSize][] = [
    [s400x300, { mode: 'percent', value: 50 }, { width: 200, height: 150 }],
    [s400x300, { mode: 'percent', value: 150 }, { width: 600, height: 450 }],
    [s400x300, { mode: 'width', value: 100 }, { width: 100, height: 75 }],
    [s400x300, { mode: 'height', value: 150 }, { width: 200, height: 150 }],
    [s400x300, { mode: 'longest', value: 200 }, { width: 200, height: 150 }],
    [s400x300, { mode: 'longest', value: 1920 }, s400x300],
    [s400x300, { mode: 'diagonal', value: 200 }, { width: 200, height: 150 }],
    [s400x300, { mode: 'width', value: 800 }, { width: 800, height: 600 }],
    [s400x300, { mode: 'percent', value: 0 }, s400x300],
    [s400x300, { mode: 'percent', value: -20 }, s400x300],
    [s400x300, { mode: 'percent', value: Number.NaN }, s400x300],
    [s400x300, undefined, s400x300],
    [{ width: 333, height: 200 }, { mode: 'percent', value: 50 }, { width: 167, height: 100 }],
    [{ width: 1000, height: 1 }, { mode: 'percent', value: 10 }, { width: 100, height: 1 }],
    [{ width: 3, height: 1000 }, { mode: 'height', value: 100 }, { width: 1, height: 100 }],
  ];
  it.each(cases)('%o with %o', (size, spec, expected) => expect(applyResizeSpec(size, spec)).toEqual(expected));

  // Where W·value/100 is an exact half but W·(value/100) lands just below it as a double.
  const percentFactorCases: [ImageSize, number, ImageSize][] = [
    [{ width: 50, height: 50 }, 29, { width: 14, height: 14 }],
    [{ width: 25, height: 40 }, 58, { width: 14, height: 23 }],
    [{ width: 45, height: 10 }, 70, { width: 31, height: 7 }],
    [{ width: 50, height: 150 }, 57, { width: 28, height: 85 }],
    [{ width: 90, height: 110 }, 115, { width: 103, height: 126 }],
    [{ width: 75, height: 275 }, 138, { width: 103, height: 379 }],
    // Exact factors keep the half and round it up.
    [{ width: 333, height: 201 }, 50, { width: 167, height: 101 }],
    [{ width: 2, height: 6 }, 75, { width: 2, height: 5 }],
  ];
  it.each(percentFactorCases)('percent of %o at %i takes the factor first', (size, value, expected) =>
    expect(applyResizeSpec(size, { mode: 'percent', value })).toEqual(expected),
  );
});

describe('fitLongestEdge', () => {
  const cases: [ImageSize, number | undefined, ImageSize][] = [
    [{ width: 800, height: 600 }, 750, { width: 750, height: 563 }],
    [{ width: 10, height: 1000 }, 750, { width: 8, height: 750 }],
    [{ width: 1000, height: 1 }, 10, { width: 10, height: 1 }],
    [{ width: 400, height: 300 }, 400, { width: 400, height: 300 }],
    [{ width: 400, height: 300 }, 0, { width: 400, height: 300 }],
    [{ width: 400, height: 300 }, -5, { width: 400, height: 300 }],
    [{ width: 400, height: 300 }, undefined, { width: 400, height: 300 }],
  ];
  it.each(cases)('%o limited to %s', (size, limit, expected) => expect(fitLongestEdge(size, limit)).toEqual(expected));
});

describe('rotatedBounds', () => {
  const cases: [number, number, number, ImageSize][] = [
    [400, 300, 0, { width: 400, height: 300 }],
    [400, 300, 90, { width: 300, height: 400 }],
    [400, 300, 180, { width: 400, height: 300 }],
    [400, 300, 270, { width: 300, height: 400 }],
    [400, 300, 45, { width: 495, height: 495 }],
    [400, 300, 30, { width: 496, height: 460 }],
    [400, 300, -30, { width: 496, height: 460 }],
    [400, 300, 450, { width: 300, height: 400 }],
    [1, 1, 45, { width: 1, height: 1 }],
    [4001, 2999, 270, { width: 2999, height: 4001 }],
  ];
  it.each(cases)('%i×%i at %s°', (w, h, angle, expected) => expect(rotatedBounds({ width: w, height: h }, angle)).toEqual(expected));
});
