// The output PNG writer: the colour type each kind of picture needs, and the same RGBA back
// from ImageMagick, for pixels handed over in one band or in several.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import type { RgbaRows } from '../../../web/engine/png-chunks';
import { encodeSmallPng, type PixelSource } from '../../../web/engine/png-encode';

const dir = mkdtempSync(join(tmpdir(), 'velmora-small-png-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

type Pixel = (x: number, y: number) => readonly [number, number, number, number];

function rgba(width: number, height: number, pixel: Pixel): Uint8Array {
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(pixel(x, y), (y * width + x) * 4);
  return data;
}

/** The pixels as the writer reads them, each read a copy of its own as a canvas read gives. */
function source(data: Uint8Array, width: number, height: number): PixelSource {
  return {
    width,
    height,
    read: (top, rows): RgbaRows => ({ data: data.slice(top * width * 4, (top + rows) * width * 4), width, height: rows, stride: width * 4 }),
  };
}

/** The chunk types of a PNG file, in order. */
function chunkTypes(bytes: Buffer): string[] {
  const types = [];
  for (let at = 8; at < bytes.length; at += 12 + bytes.readUInt32BE(at)) types.push(bytes.toString('latin1', at + 4, at + 8));
  return types;
}

let seed = 7;
const noise = () => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 24) & 0xff;
const grey = (v: number, a = 255) => [v, v, v, a] as const;

const cases: { name: string; width: number; height: number; pixel: Pixel; type: number; chunks: string[] }[] = [
  { name: 'an opaque photo', width: 97, height: 64, pixel: (x, y) => [(x * 3 + noise()) & 0xff, (y * 2 + noise()) & 0xff, noise(), 255], type: 2, chunks: [] },
  { name: 'an opaque grey ramp', width: 300, height: 20, pixel: (x, y) => grey((x + y) & 0xff), type: 0, chunks: [] },
  { name: '200 opaque colours', width: 200, height: 30, pixel: (x) => [x, 255 - x, (x * 7) & 0xff, 255], type: 3, chunks: ['PLTE'] },
  { name: '256 colours, some translucent', width: 256, height: 9, pixel: (x) => [x, x >> 1, 3, x < 40 ? x * 6 : 255], type: 3, chunks: ['PLTE', 'tRNS'] },
  { name: '257 opaque colours', width: 257, height: 4, pixel: (x) => [x & 0xff, x >> 8, 9, 255], type: 2, chunks: [] },
  { name: 'grey in many alpha levels', width: 64, height: 64, pixel: (x, y) => grey(x * 4, y * 4), type: 4, chunks: [] },
  { name: 'one translucent pixel last of an opaque photo', width: 80, height: 50, pixel: (x, y) => [noise(), noise(), noise(), x === 79 && y === 49 ? 254 : 255], type: 6, chunks: [] },
  { name: 'one transparent pixel', width: 1, height: 1, pixel: () => [0, 0, 0, 0], type: 3, chunks: ['PLTE', 'tRNS'] },
  // Over 2 MiB filtered: the deflate is chosen on stretches of rows rather than by trying both.
  // Wider than the rows of one read: rows are filtered against the last row of the read before.
  { name: 'a large photo', width: 5000, height: 900, pixel: (x, y) => [(x + noise()) & 0xff, (y + noise()) & 0xff, noise() >> 2, 255], type: 2, chunks: [] },
  { name: 'a large striped drawing', width: 1100, height: 700, pixel: (x, y) => [(x >> 3) * 9 & 0xff, (y >> 4) * 5 & 0xff, x ^ y, 255], type: 2, chunks: [] },
  { name: 'a translucent photo', width: 120, height: 40, pixel: () => [noise(), noise(), noise(), noise()], type: 6, chunks: [] },
];

describe('encodeSmallPng', { timeout: 60_000 }, () => {
  it.each(cases)(
    '$name: colour type $type, the same pixels back',
    async ({ name, width, height, pixel, type, chunks }) => {
      const data = rgba(width, height, pixel);
      const blob = await encodeSmallPng(source(data, width, height));
      expect(blob.type).toBe('image/png');
      const bytes = Buffer.from(await blob.arrayBuffer());
      expect(bytes[24]).toBe(8);
      expect(bytes[25]).toBe(type);
      const types = chunkTypes(bytes);
      expect(types.filter((t) => t !== 'IDAT')).toEqual(['IHDR', ...chunks, 'IEND']);
      const path = join(dir, `${name.replace(/\W+/g, '-')}.png`);
      writeFileSync(path, bytes);
      // A warning (a bad CRC, a short palette) fails the read.
      const back = execFileSync('convert', ['-regard-warnings', path, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'pipe'] });
      expect(Buffer.compare(back, Buffer.from(data))).toBe(0);
    },
  );
});
