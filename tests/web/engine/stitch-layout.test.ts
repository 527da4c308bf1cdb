import { describe, expect, it } from 'vitest';
import { stitchLayout } from '../../../web/engine/stitch-layout';

describe('stitchLayout', () => {
  const pair = [
    { width: 100, height: 50 },
    { width: 200, height: 300 },
  ];
  it('stacks vertically at the smallest width', () => {
    expect(stitchLayout(pair, { direction: 'vertical', gap: 8 })).toEqual({
      canvasSize: { width: 100, height: 208 },
      placements: [
        { width: 100, height: 50, x: 0, y: 0 },
        { width: 100, height: 150, x: 0, y: 58 },
      ],
    });
  });
  it('lines up horizontally at the smallest height, any other direction included', () => {
    const expected = {
      canvasSize: { width: 141, height: 50 },
      placements: [
        { width: 100, height: 50, x: 0, y: 0 },
        { width: 33, height: 50, x: 108, y: 0 },
      ],
    };
    expect(stitchLayout(pair, { direction: 'horizontal', gap: 8 })).toEqual(expected);
    expect(stitchLayout(pair, { direction: 'diagonal', gap: 8 })).toEqual(expected);
  });
  it.each([0, -5])('a gap of %i lays images edge to edge', (gap) => {
    expect(stitchLayout(pair, { direction: 'vertical', gap }).canvasSize).toEqual({ width: 100, height: 200 });
  });
  it('rounds a fractional gap half up', () => {
    expect(stitchLayout(pair, { direction: 'vertical', gap: 2.5 }).placements[1].y).toBe(53);
  });
  it('one image keeps its own size with no gap', () => {
    expect(stitchLayout([{ width: 7, height: 3 }], { direction: 'vertical', gap: 20 }).canvasSize).toEqual({ width: 7, height: 3 });
  });
  it('an empty list fails', () => {
    expect(() => stitchLayout([], { direction: 'vertical', gap: 0 })).toThrow('拼长图至少需要一张图片');
  });
});
