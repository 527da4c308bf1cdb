import { describe, expect, it } from 'vitest';
import { blurRegion, boxBlur, boxBlurPass } from '../../../web/engine/box-blur';

/** A single-channel picture (rows of values) as RGBA with the value in `channel` only. */
function picture(rows: number[][], channel = 0): Uint8ClampedArray {
  const pixels = new Uint8ClampedArray(rows.length * rows[0].length * 4);
  rows.flat().forEach((value, i) => (pixels[i * 4 + channel] = value));
  return pixels;
}

function channelRows(pixels: Uint8ClampedArray, width: number, channel = 0): number[][] {
  const rows: number[][] = [];
  for (let i = 0; i < pixels.length / 4; i += width) {
    rows.push(Array.from({ length: width }, (_, x) => pixels[(i + x) * 4 + channel]));
  }
  return rows;
}

const noise = (width: number, height: number): Uint8ClampedArray =>
  new Uint8ClampedArray(width * height * 4).map((_, i) => (i * 2654435761) >>> 24);

describe('boxBlur', () => {
  it.each([0, 1, 2, 3])('radius 1 on a 3×3 dot in channel %i gives 64 42 64 / 43 28 43 / 64 42 64', (channel) => {
    const pixels = picture(
      [
        [0, 0, 0],
        [0, 255, 0],
        [0, 0, 0],
      ],
      channel,
    );
    boxBlur(pixels, 3, 3, 1);
    expect(channelRows(pixels, 3, channel)).toEqual([
      [64, 42, 64],
      [43, 28, 43],
      [64, 42, 64],
    ]);
  });

  it('floors the radius and raises it to 1: 0.5, 1 and 1.5 blur alike', () => {
    const results = [0.5, 1, 1.5, Number.NaN].map((radius) => {
      const pixels = noise(9, 7);
      boxBlur(pixels, 9, 7, radius);
      return Array.from(pixels);
    });
    for (const result of results) expect(result).toEqual(results[1]);
    expect(results[1]).not.toEqual(Array.from(noise(9, 7)));
  });

  it.each([
    [5, 10, 10],
    [2, 4, 30],
    [2, 30, 4],
    [1, 1, 1],
  ])('radius %i leaves a %i×%i image unchanged', (radius, width, height) => {
    const pixels = noise(width, height);
    boxBlur(pixels, width, height, radius);
    expect(Array.from(pixels)).toEqual(Array.from(noise(width, height)));
  });

  it('cuts windows at the line ends and averages over what they cover, halves to even', () => {
    // Radius 2: 90/4 = 22.5 gives 22 and 30/4 = 7.5 gives 8.
    const source = picture([
      [90, 0, 0, 0, 90],
      [30, 0, 0, 0, 30],
    ]);
    const target = new Uint8ClampedArray(source.length);
    boxBlurPass(source, target, 5, 2, 2, true);
    expect(channelRows(target, 5)).toEqual([
      [30, 22, 36, 22, 30],
      [10, 8, 12, 8, 10],
    ]);
    expect(channelRows(source, 5)).toEqual([
      [90, 0, 0, 0, 90],
      [30, 0, 0, 0, 30],
    ]);
  });

  it('runs columns like rows', () => {
    const source = picture([[90, 30], [0, 0], [0, 0], [0, 0], [90, 30]]);
    const target = new Uint8ClampedArray(source.length);
    boxBlurPass(source, target, 2, 5, 2, false);
    expect(channelRows(target, 2)).toEqual([[30, 10], [22, 8], [36, 12], [22, 8], [30, 10]]);
  });
});

describe('blurRegion', () => {
  it('matches a whole-image blur inside the region and changes nothing outside', () => {
    const [width, height] = [40, 30];
    const rect = { x: 5, y: 3, width: 12, height: 9 };
    const whole = noise(width, height);
    boxBlur(whole, width, height, 4);
    const pixels = noise(width, height);
    blurRegion(pixels, width, height, rect, 4);
    const original = noise(width, height);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        const at = (y * width + x) * 4;
        expect(Array.from(pixels.subarray(at, at + 4)), `${x},${y}`).toEqual(Array.from((inside ? whole : original).subarray(at, at + 4)));
      }
    }
  });

  it('leaves a region alone when its grown window is under 2r + 1', () => {
    // 20 wide at the left edge, radius 60: the window is 80 wide, under 121, on an image wide enough.
    const [width, height] = [130, 130];
    const pixels = noise(width, height);
    blurRegion(pixels, width, height, { x: 0, y: 10, width: 20, height: 100 }, 60);
    expect(Array.from(pixels)).toEqual(Array.from(noise(width, height)));
  });
});
