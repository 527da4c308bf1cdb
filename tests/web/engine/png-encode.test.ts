// The fast PNG writer, read back by ImageMagick and by zlib: the same pixels, valid chunks.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { afterAll, describe, expect, it } from 'vitest';
import { encodePng } from '../../../web/engine/png-encode';
import { codeLengths } from '../../../web/engine/png-huffman';

const dir = mkdtempSync(join(tmpdir(), 'velmora-png-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

/** Seeded pixels: smooth ramps with noise, so every filter byte and code length turns up. */
function pixels(width: number, height: number, seed: number, padding = 0) {
  const stride = width * 4 + padding;
  const data = new Uint8Array(stride * height);
  let state = seed;
  const noise = () => ((state = (state * 1103515245 + 12345) >>> 0) >>> 24) & 0x3f;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const p = y * stride + x * 4;
      data.set([(x * 7 + noise()) & 0xff, (y * 5 + noise()) & 0xff, (x + y + noise()) & 0xff, (x * y + noise()) & 0xff], p);
    }
  return { data, width, height, stride };
}

/** What ImageMagick reads from the file, as raw RGB or RGBA bytes. */
function readBack(path: string, withAlpha: boolean): Uint8Array {
  return new Uint8Array(execFileSync('convert', [path, '-depth', '8', withAlpha ? 'rgba:-' : 'rgb:-'], { maxBuffer: 1 << 28 }));
}

function packed(source: ReturnType<typeof pixels>, withAlpha: boolean): Uint8Array {
  const channels = withAlpha ? 4 : 3;
  const out = new Uint8Array(source.width * source.height * channels);
  for (let y = 0, o = 0; y < source.height; y++)
    for (let x = 0; x < source.width; x++) for (let c = 0; c < channels; c++) out[o++] = source.data[y * source.stride + x * 4 + c];
  return out;
}

/** The file's chunks in order. */
function chunks(bytes: Buffer): { type: string; data: Buffer }[] {
  const found = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    found.push({ type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return found;
}

describe('encodePng', { timeout: 60_000 }, () => {
  const cases = [
    { name: 'one pixel', width: 1, height: 1, withAlpha: false, padding: 0 },
    { name: 'one column', width: 1, height: 300, withAlpha: true, padding: 0 },
    { name: 'odd width with padded rows', width: 333, height: 77, withAlpha: true, padding: 12 },
    { name: 'opaque, many deflate blocks and IDAT chunks', width: 1500, height: 900, withAlpha: false, padding: 0 },
    { name: 'with alpha, many blocks', width: 1024, height: 700, withAlpha: true, padding: 0 },
  ];
  it.each(cases)('$name: ImageMagick reads back the same pixels', async ({ name, width, height, withAlpha, padding }) => {
    const source = pixels(width, height, width * 31 + height, padding);
    const blob = encodePng(source, withAlpha);
    expect(blob.type).toBe('image/png');
    const path = join(dir, `${name.replace(/\W+/g, '-')}.png`);
    writeFileSync(path, new Uint8Array(await blob.arrayBuffer()));
    const info = execFileSync('identify', ['-format', '%w %h %[channels] %z', path], { encoding: 'utf8' });
    expect(info).toBe(`${width} ${height} ${withAlpha ? 'srgba' : 'srgb'} 8`);
    expect(Buffer.compare(readBack(path, withAlpha), packed(source, withAlpha))).toBe(0);
  });

  it('writes chunks whose CRCs and zlib stream check out', async () => {
    const bytes = Buffer.from(await encodePng(pixels(700, 600, 3), false).arrayBuffer());
    // pngcheck is not installed everywhere; zlib checks the stream's Adler-32, ImageMagick each CRC.
    const found = chunks(bytes);
    expect(found.map((c) => c.type)).toEqual(['IHDR', ...found.slice(1, -1).map(() => 'IDAT'), 'IEND']);
    const idat = found.filter((c) => c.type === 'IDAT').map((c) => c.data);
    expect(inflateSync(Buffer.concat(idat)).length).toBe(600 * (700 * 3 + 1));
    const path = join(dir, 'crc.png');
    writeFileSync(path, bytes);
    expect(execFileSync('convert', ['-regard-warnings', path, 'null:'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] })).toBe('');
  });

  const profilePath = join(dir, 'p3.icc');
  execFileSync('python3', [join(__dirname, '../../browser/rgb_profile.py'), profilePath, ...'0.680 0.320 0.265 0.690 0.150 0.060 0.3127 0.3290 srgb'.split(' ')]);
  const seeded = pixels(1200, 1100, 5).data;
  it.each([
    { name: 'a Display P3 profile', profile: readFileSync(profilePath), readable: true },
    { name: 'bytes of several deflate blocks', profile: seeded, readable: false },
  ])('puts $name into an iCCP chunk before the image data, zlib-deflated', async ({ name, profile, readable }) => {
    const bytes = Buffer.from(await encodePng(pixels(300, 200, 9), false, profile).arrayBuffer());
    const found = chunks(bytes);
    expect(found.slice(0, 3).map((c) => c.type)).toEqual(['IHDR', 'iCCP', 'IDAT']);
    expect(found.filter((c) => c.type === 'iCCP')).toHaveLength(1);
    const iccp = found[1].data;
    const nul = iccp.indexOf(0);
    expect(iccp.toString('latin1', 0, nul)).toBe('ICC profile');
    expect(iccp[nul + 1]).toBe(0);
    expect(Buffer.compare(inflateSync(iccp.subarray(nul + 2)), Buffer.from(profile))).toBe(0);
    if (!readable) return; // libpng checks a profile's own header
    const path = join(dir, `${name.replace(/\W+/g, '-')}.png`);
    writeFileSync(path, bytes);
    expect(execFileSync('convert', ['-regard-warnings', path, 'null:'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] })).toBe('');
    // ImageMagick hands back the profile it read, byte for byte.
    expect(Buffer.compare(execFileSync('convert', [path, 'icc:-']), Buffer.from(profile))).toBe(0);
  });

  it('keeps every Huffman code within 15 bits, even for counts as skewed as Fibonacci numbers', () => {
    const counts = new Uint32Array(257);
    for (let s = 0, a = 1, b = 1; s < 30; s++, [a, b] = [b, a + b]) counts[s] = a;
    const lengths = codeLengths(counts);
    expect(Math.max(...lengths)).toBeLessThanOrEqual(15);
    // A complete prefix code: the Kraft sum is exactly one.
    expect(lengths.reduce((sum, length) => sum + (length > 0 ? 2 ** -length : 0), 0)).toBe(1);
  });
});
