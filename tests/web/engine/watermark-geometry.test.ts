import { describe, expect, it } from 'vitest';
import {
  logoSize,
  pointCentre,
  textBox,
  tileGap,
  watermarkAlpha,
  watermarkFont,
  watermarkRadians,
} from '../../../web/engine/watermark-geometry';
import type { WatermarkSpec } from '../../../web/engine/types';

const spec = (fields: Partial<WatermarkSpec>): WatermarkSpec => ({ kind: 'image', layout: 'point', ...fields });

describe('logoSize', () => {
  const logo = { width: 500, height: 250 };
  it.each([
    ['the default scale 0.2', undefined, { width: 200, height: 100 }],
    ['null as the default', null, { width: 200, height: 100 }],
    ['scale 0 at least 1 pixel', 0, { width: 1, height: 1 }],
    ['scale 1.5 as wide as the output', 1.5, { width: 1000, height: 500 }],
    ['not-a-number as 0', Number.NaN, { width: 1, height: 1 }],
    ['halves rounded up on both edges', 0.0025, { width: 3, height: 2 }],
  ])('%s', (_title, scale, expected) => expect(logoSize(1000, logo, scale)).toEqual(expected));

  it('follows the output width only and keeps the logo aspect', () => {
    expect(logoSize(100, { width: 10, height: 1000 }, 0.01)).toEqual({ width: 1, height: 100 });
    expect(logoSize(100, { width: 10, height: 1000 }, 0.5)).toEqual({ width: 50, height: 5000 });
  });
});

describe('watermark fields', () => {
  it.each([
    [undefined, 0.5],
    [null, 0.5],
    [0, 0],
    [1.5, 1],
    [-0.2, 0],
    [Number.NaN, 0],
    [0.3, 0.3],
  ])('opacity %s gives alpha %s', (opacity, alpha) => expect(watermarkAlpha(spec({ opacity }))).toBe(alpha));

  it.each([
    [{ x: 1.2, y: -0.1 }, { x: 300, y: 0 }],
    [{}, { x: 150, y: 200 }],
    [{ x: null, y: 0.25 }, { x: 150, y: 100 }],
    [{ x: Number.NaN, y: 1 }, { x: 0, y: 400 }],
  ])('point %o on 300×400 is centred at %o', (fields, centre) => expect(pointCentre(spec(fields), 300, 400)).toEqual(centre));

  it.each([
    [-10, 0],
    [undefined, 24],
    [null, 24],
    [0, 0],
    [7.5, 7.5],
  ])('margin %s gives a gap of %s', (margin, gap) => expect(tileGap(spec({ margin }))).toBe(gap));

  it('turns degrees into radians, positive clockwise, absent as 0', () => {
    expect(watermarkRadians(spec({ angle: -30 }))).toBeCloseTo(-Math.PI / 6, 12);
    expect(watermarkRadians(spec({ angle: 90 }))).toBeCloseTo(Math.PI / 2, 12);
    expect(watermarkRadians(spec({}))).toBe(0);
  });

  it.each([
    [{ fontSize: 36 }, '36px sans-serif'],
    [{ fontSize: 12.5, fontFamily: 'Noto Serif CJK SC, serif' }, '12.5px Noto Serif CJK SC, serif'],
    [{ fontSize: 20, fontFamily: '  ' }, '20px sans-serif'],
  ])('font of %o is %s', (fields, font) => expect(watermarkFont(spec(fields))).toBe(font));
});

describe('textBox', () => {
  it.each([
    ['measured ink', { width: 120, actualBoundingBoxAscent: 30, actualBoundingBoxDescent: 8 }, { width: 120, ascent: 30, descent: 8 }],
    ['no ink below the baseline takes a quarter of the size', { width: 120, actualBoundingBoxAscent: 30, actualBoundingBoxDescent: 0 }, { width: 120, ascent: 30, descent: 10 }],
    ['an ascent of exactly 0 takes the size', { width: 5, actualBoundingBoxAscent: 0, actualBoundingBoxDescent: 3 }, { width: 5, ascent: 40, descent: 3 }],
    ['unreported ink takes both fallbacks', { width: 5 }, { width: 5, ascent: 40, descent: 10 }],
    ['a negative measurement is kept', { width: 5, actualBoundingBoxAscent: 31, actualBoundingBoxDescent: -2 }, { width: 5, ascent: 31, descent: -2 }],
  ])('%s', (_title, metrics, box) => expect(textBox(metrics, 40)).toEqual(box));
});
