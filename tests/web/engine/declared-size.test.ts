// Header sizes of every variant of each format, from files that ImageMagick, cwebp, exiftool,
// heif-enc and a Python writer make as the test runs; identify reads them back where it can.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';
import { declaredSize } from '../../../web/engine/declared-size';

const dir = mkdtempSync(join(tmpdir(), 'velmora-headers-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

/** Runs a tool whose last argument is the file it writes, and gives the file's bytes; "BMP2:a.bmp" names a format too. */
function made(name: string, ...command: string[]): Uint8Array {
  const [format, file] = name.includes(':') ? name.split(':') : ['', name];
  const path = join(dir, file);
  execFileSync(command[0], [...command.slice(1), format === '' ? path : `${format}:${path}`], { stdio: 'ignore' });
  return new Uint8Array(readFileSync(path));
}

const identified = (path: string): string => execFileSync('identify', ['-format', '%w×%h', path], { encoding: 'utf8' });

const writer = fileURLToPath(new URL('../../support/header-variants.py', import.meta.url));
const variants = JSON.parse(execFileSync('python3', [writer, dir], { encoding: 'utf8' })) as [string, number, number][];
const variant = (name: string) => new Uint8Array(readFileSync(join(dir, name)));

/** A JPEG's segments up to its scan, each from its marker; `scan` is the rest of the file. */
function jpegSegments(jpeg: Uint8Array): { segments: Uint8Array[]; scan: Uint8Array } {
  const segments: Uint8Array[] = [];
  let at = 2;
  while (jpeg[at + 1] !== 0xda) {
    const end = at + 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    segments.push(jpeg.subarray(at, end));
    at = end;
  }
  return { segments, scan: jpeg.subarray(at) };
}

const joined = (...parts: (Uint8Array | number[])[]): Uint8Array => {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  parts.reduce((at, part) => (out.set(part, at), at + part.length), 0);
  return out;
};

const isFrame = (segment: Uint8Array) => segment[1] === 0xc0;

/** The JPEG with its segments reordered or interleaved by `edit`. */
function rebuilt(jpeg: Uint8Array, edit: (segments: Uint8Array[]) => (Uint8Array | number[])[]): Uint8Array {
  const { segments, scan } = jpegSegments(jpeg);
  return joined([0xff, 0xd8], ...edit(segments), scan);
}

function withFrameMarker(jpeg: Uint8Array, marker: number): Uint8Array {
  return rebuilt(jpeg, (segments) => segments.map((segment) => (isFrame(segment) ? joined([0xff, marker], segment.subarray(2)) : segment)));
}

// A segment of a marker that is no frame header, whose body reads as a frame of 60000×60000.
const lookalike = (marker: number) => [0xff, marker, 0, 11, 8, 0xea, 0x60, 0xea, 0x60, 1, 1, 0x11, 0];

const size = (width: number, height: number) => ({ width, height });

const png = made('plasma.png', 'convert', '-size', '30x20', 'plasma:');
made('PNG32:translucent.png', 'convert', '-size', '30x20', 'xc:#ff000080');
const jpeg = made('base.jpg', 'convert', '-size', '45x13', 'plasma:', '-quality', '80');
const lossy = made('lossy.webp', 'cwebp', '-quiet', '-q', '80', join(dir, 'plasma.png'), '-o');
const jpegHead = jpegSegments(jpeg).segments;
const jpegFrameAt = 2 + jpegHead.slice(0, jpegHead.findIndex(isFrame)).reduce((sum, segment) => sum + segment.length, 0);

/** A 64×48 JPEG whose EXIF block holds a 160×120 preview, frame header and all. */
function jpegWithPreview(): Uint8Array {
  made('preview.jpg', 'convert', '-size', '160x120', 'plasma:');
  made('with-preview.jpg', 'convert', '-size', '64x48', 'plasma:');
  execFileSync('exiftool', ['-q', '-overwrite_original', `-ThumbnailImage<=${join(dir, 'preview.jpg')}`, join(dir, 'with-preview.jpg')]);
  return new Uint8Array(readFileSync(join(dir, 'with-preview.jpg')));
}

/** The lossy WebP with its two scale bits set on each side, which the decoder ignores. */
function scaled(webp: Uint8Array): Uint8Array {
  const out = webp.slice();
  out[27] |= 0xc0;
  out[29] |= 0xc0;
  return out;
}

function withByte(bytes: Uint8Array, at: number, value: number): Uint8Array {
  const out = bytes.slice();
  out[at] = value;
  return out;
}

const bmp3 = made('BMP3:v3.bmp', 'convert', '-size', '19x5', 'xc:green');

type Case = [title: string, bytes: Uint8Array, expected: { width: number; height: number } | undefined];

const cases: Case[] = [
  ['png', png, size(30, 20)],
  ['png cut inside its header chunk', png.subarray(0, 20), undefined],
  ['jpeg, baseline', jpeg, size(45, 13)],
  ['jpeg, progressive (SOF2)', made('progressive.jpg', 'convert', '-size', '46x14', 'plasma:', '-interlace', 'Plane'), size(46, 14)],
  ['jpeg, Huffman tables before the frame', rebuilt(jpeg, (s) => [...s.filter((x) => x[1] === 0xc4), ...s.filter((x) => x[1] !== 0xc4)]), size(45, 13)],
  ['jpeg, fill bytes before every marker', rebuilt(jpeg, (s) => s.flatMap((x) => [[0xff, 0xff, 0xff], x])), size(45, 13)],
  ['jpeg, standalone markers (TEM, RST0) before the frame', rebuilt(jpeg, (s) => [[0xff, 0x01, 0xff, 0xd0], ...s]), size(45, 13)],
  ...[0xc4, 0xc8, 0xcc].map((marker): Case => [`jpeg, a ${marker.toString(16).toUpperCase()} segment that looks like a frame`, rebuilt(jpeg, (s) => [lookalike(marker), ...s]), size(45, 13)]),
  ...[0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf].map((marker): Case => [`jpeg, frame marker ${marker.toString(16).toUpperCase()}`, withFrameMarker(jpeg, marker), size(45, 13)]),
  ['jpeg with a larger preview in its EXIF block', jpegWithPreview(), size(64, 48)],
  ['jpeg cut before its frame', jpeg.subarray(0, jpegFrameAt), undefined],
  ['jpeg cut inside its frame', jpeg.subarray(0, jpegFrameAt + 7), undefined],
  ['gif', made('plain.gif', 'convert', '-size', '17x9', 'xc:blue'), size(17, 9)],
  ['webp lossy (VP8)', lossy, size(30, 20)],
  ['webp lossy with scale bits set', scaled(lossy), size(30, 20)],
  ['webp lossy, not a key frame', withByte(lossy, 20, lossy[20] | 1), undefined],
  ['webp lossy cut inside its frame header', lossy.subarray(0, 28), undefined],
  ['webp lossless (VP8L)', made('lossless.webp', 'cwebp', '-quiet', '-lossless', join(dir, 'plasma.png'), '-o'), size(30, 20)],
  ['webp with alpha (VP8X)', made('alpha.webp', 'cwebp', '-quiet', join(dir, 'translucent.png'), '-o'), size(30, 20)],
  ['webp animated (VP8X)', made('animated.webp', 'img2webp', '-q', '50', join(dir, 'plasma.png'), join(dir, 'translucent.png'), '-o'), size(30, 20)],
  ['bmp, 40-byte header from ImageMagick', bmp3, size(19, 5)],
  ['bmp, 124-byte header from ImageMagick', made('BMP:v5.bmp', 'convert', '-size', '21x6', 'xc:green'), size(21, 6)],
  ...variants.map(([name, width, height]): Case => [name, variant(name), size(width, height)]),
  // Cut short of its first frame, a GIF gives its screen, as before the frame was read.
  ['gif cut inside its first image descriptor', variant('gif-frame-past-screen.gif').subarray(0, 13 + 768 + 5), size(10, 10)],
  ['gif cut inside an extension', variant('gif-after-extensions.gif').subarray(0, 60), size(10, 10)],
  ['bmp of an unknown header size', withByte(bmp3, 14, 200), undefined],
  ['bmp cut inside its header', bmp3.subarray(0, 24), undefined],
  ['heic (sized by its converter)', made('photo.heic', 'heif-enc', '-q', '50', join(dir, 'plasma.png'), '-o'), undefined],
  ['text', new TextEncoder().encode('hello, not an image at all'), undefined],
  ['empty', new Uint8Array(0), undefined],
];

describe('declaredSize', () => {
  it.each(cases)('%s', async (_title, bytes, expected) => {
    expect(await declaredSize(new Blob([bytes.slice()]))).toEqual(expected);
  });

  it('reads the sizes that ImageMagick reads from the variants it can open', () => {
    // ImageMagick 6 reads no 16-byte OS/2 2.x header and takes the 12-byte sides as signed.
    const unread = ['bmp-16.bmp', 'bmp-16-top-down.bmp', 'bmp-12-wide.bmp'];
    const bmps = variants.filter(([name]) => name.endsWith('.bmp') && !unread.includes(name));
    expect(bmps.map(([name]) => `${name} ${identified(join(dir, name))}`)).toEqual(bmps.map(([name, width, height]) => `${name} ${width}×${height}`));
  });

  it('reads the JPEG variants that libjpeg decodes at the size identify gives', () => {
    // Each edited JPEG is written out and opened by ImageMagick, so the edits keep the files valid.
    const edited = cases.filter(([title]) => /Huffman|fill|standalone|marker C1$/.test(title));
    expect(edited).toHaveLength(4);
    for (const [title, bytes, expected] of edited) {
      const path = join(dir, `${title.replace(/\W+/g, '-')}.jpg`);
      writeFileSync(path, bytes);
      expect(identified(path), title).toBe(`${expected?.width}×${expected?.height}`);
    }
  });
});
