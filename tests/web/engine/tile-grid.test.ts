import { describe, expect, it } from 'vitest';
import { MAX_TILE_MARKS, tileGrid, tooDenseMessage } from '../../../web/engine/tile-grid';

describe('tileGrid', () => {
  it('lays a 300×400 output with a 100×20 box and gap 24 as 7 columns by 14 rows', () => {
    const points = tileGrid(500, { width: 100, height: 20 }, 24);
    expect(points).toHaveLength(98);
    expect(points[0]).toEqual({ x: -434, y: -308 });
    // Rows top to bottom, each row left to right.
    expect(points[1]).toEqual({ x: -310, y: -308 });
    expect(points[7]).toEqual({ x: -434, y: -264 });
    expect(points[97]).toEqual({ x: 310, y: 264 });
  });

  it.each([
    // diagonal, box, gap, columns, rows, first point
    ['a box and gap of 0 step by 1 pixel', 3, { width: 0, height: 0 }, 0, 5, 5, { x: -2.5, y: -2.5 }],
    ['a box that shrinks below 1 with its gap steps by 1 pixel', 3, { width: -4, height: 0.5 }, 0, 5, 5, { x: -2.5, y: -2.5 }],
    ['fractional boxes are not rounded', 20, { width: 10.5, height: 3.25 }, 0, 4, 9, { x: -21, y: -14.625 }],
    ['a step longer than the diagonal still gives three per axis', 10, { width: 50, height: 50 }, 24, 3, 3, { x: -111, y: -111 }],
  ])('%s', (_title, diagonal, box, gap, columns, rows, first) => {
    const points = tileGrid(diagonal, box, gap);
    expect(points).toHaveLength(columns * rows);
    expect(points[0]).toEqual(first);
    expect(new Set(points.map((p) => p.x)).size).toBe(columns);
    expect(new Set(points.map((p) => p.y)).size).toBe(rows);
  });

  it('spans the diagonal plus at least one step past each end', () => {
    const d = 1234.5;
    const points = tileGrid(d, { width: 70, height: 33 }, 11);
    const xs = points.map((p) => p.x);
    const ys = points.map((p) => p.y);
    expect(Math.min(...xs)).toBeLessThanOrEqual(-d / 2 - 81);
    expect(Math.max(...xs)).toBeGreaterThanOrEqual(d / 2);
    expect(Math.min(...ys)).toBeLessThanOrEqual(-d / 2 - 44);
    expect(Math.max(...ys)).toBeGreaterThanOrEqual(d / 2);
  });

  it('draws up to the mark limit and refuses a denser grid before building it', () => {
    expect(tileGrid(998, { width: 1, height: 0 }, 0)).toHaveLength(MAX_TILE_MARKS);
    expect(() => tileGrid(998.5, { width: 1, height: 0 }, 0)).toThrow(tooDenseMessage(1001 * 1001));
    expect(() => tileGrid(30000, { width: 0, height: 0 }, 0)).toThrow(/^平铺水印过密:需要绘制 900120004 个水印/);
  });
});
