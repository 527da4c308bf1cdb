// The pixel size an image file declares in its header, read without decoding it, so the
// batch can plan memory before a decoder allocates the frame.

export interface PixelSize {
  width: number;
  height: number;
}

const HEAD_BYTES = 64;
// Each read of a file is a round trip to the browser; one window usually holds every header
// segment up to a JPEG's frame header, EXIF included.
const WINDOW_BYTES = 64 * 1024;

type ReadBytes = (offset: number, length: number) => Promise<Uint8Array>;

/** Reads through a window of the file, fetching a new window only when a read falls outside it. */
function windowedReader(file: Blob): ReadBytes {
  let start = 0;
  let window = new Uint8Array(0);
  return async (offset, length) => {
    if (offset < start || offset + length > start + window.length) {
      start = offset;
      window = new Uint8Array(await file.slice(offset, offset + Math.max(length, WINDOW_BYTES)).arrayBuffer());
    }
    return window.subarray(offset - start, offset - start + length);
  };
}

const text = (bytes: Uint8Array, from: number, to: number): string => String.fromCharCode(...bytes.subarray(from, to));
const uint16be = (b: Uint8Array, at: number): number => (b[at] << 8) | b[at + 1];
const uint16le = (b: Uint8Array, at: number): number => b[at] | (b[at + 1] << 8);
const uint24le = (b: Uint8Array, at: number): number => b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
const uint32be = (b: Uint8Array, at: number): number => ((b[at] << 24) >>> 0) + ((b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
const int32le = (b: Uint8Array, at: number): number => b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24);

function webpSize(head: Uint8Array): PixelSize | undefined {
  const chunk = text(head, 12, 16);
  // A lossy key frame: its tag, the start code, then 14 bits a side (the top two are a scale hint).
  if (chunk === 'VP8 ' && head.length >= 30 && (head[20] & 1) === 0 && head[23] === 0x9d && head[24] === 0x01 && head[25] === 0x2a)
    return { width: uint16le(head, 26) & 0x3fff, height: uint16le(head, 28) & 0x3fff };
  if (chunk === 'VP8L' && head[20] === 0x2f) {
    const bits = head[21] | (head[22] << 8) | (head[23] << 16) | (head[24] << 24);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (chunk === 'VP8X' && head.length >= 30) return { width: uint24le(head, 24) + 1, height: uint24le(head, 27) + 1 };
  return undefined;
}

/** Info headers whose width and height are 32-bit signed fields: OS/2 2.x (16, 64) and Windows' own. */
const BMP_LONG_HEADERS: readonly number[] = [16, 40, 52, 56, 64, 108, 124];

function bmpSize(head: Uint8Array): PixelSize | undefined {
  const headerSize = int32le(head, 14);
  // The OS/2 1.x core header: unsigned 16-bit sides, bottom-up only.
  if (headerSize === 12) return { width: uint16le(head, 18), height: uint16le(head, 20) };
  if (!BMP_LONG_HEADERS.includes(headerSize)) return undefined;
  const width = int32le(head, 18);
  // A negative height stores the rows top-down.
  const height = Math.abs(int32le(head, 22));
  return width > 0 ? { width, height } : undefined;
}

/**
 * A GIF decodes at its logical screen, widened to hold the first frame wherever that lies
 * (later frames are cut to it); the first image descriptor follows the colour table and any
 * extensions. A file cut short of it gives the screen.
 */
async function gifSize(read: ReadBytes, head: Uint8Array, fileSize: number): Promise<PixelSize> {
  const screen = { width: uint16le(head, 6), height: uint16le(head, 8) };
  let offset = 13 + (head[10] & 0x80 ? 3 << ((head[10] & 7) + 1) : 0);
  while (offset + 10 <= fileSize) {
    const block = await read(offset, 10);
    if (block[0] === 0x2c)
      return { width: Math.max(screen.width, uint16le(block, 1) + uint16le(block, 5)), height: Math.max(screen.height, uint16le(block, 3) + uint16le(block, 7)) };
    if (block[0] !== 0x21) break;
    // An extension: its label, then sub-blocks, each led by its length, up to an empty one.
    offset += 2;
    let length: number;
    do {
      length = (await read(offset, 1))[0] ?? 0;
      offset += 1 + length;
    } while (length !== 0);
  }
  return screen;
}

const isStartOfFrame = (marker: number): boolean =>
  marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;

/**
 * Whether an EXIF block (the APP1 segment's body at `at`) turns the picture a quarter
 * (orientations 5 to 8); undefined for an APP1 segment that is not EXIF (XMP, say).
 */
async function exifQuarterTurn(read: ReadBytes, at: number, length: number): Promise<boolean | undefined> {
  if (length < 14) return undefined;
  const head = await read(at, 14);
  if (text(head, 0, 6) !== 'Exif\0\0') return undefined;
  const little = text(head, 6, 8) === 'II';
  const u16 = (b: Uint8Array, i: number) => (little ? uint16le(b, i) : uint16be(b, i));
  const u32 = (b: Uint8Array, i: number) => (little ? (uint16le(b, i) | (uint16le(b, i + 2) << 16)) >>> 0 : uint32be(b, i));
  const tiff = at + 6;
  const ifd = tiff + u32(head, 10);
  if (ifd + 2 > at + length) return false;
  const count = u16(await read(ifd, 2), 0);
  const entries = await read(ifd + 2, Math.min(count, Math.floor((at + length - ifd - 2) / 12)) * 12);
  for (let i = 0; i + 12 <= entries.length; i += 12) {
    if (u16(entries, i) === 0x0112) return u16(entries, i + 8) >= 5 && u16(entries, i + 8) <= 8;
  }
  return false;
}

/**
 * Walks the JPEG segments (a large EXIF block is skipped, not read) to the first frame header.
 * With `orientation`, the first EXIF block's head is read too: `quarterTurn` tells whether it
 * turns the picture upright by a quarter.
 */
async function jpegSize(file: Blob, read: ReadBytes, orientation: boolean): Promise<(PixelSize & { quarterTurn: boolean }) | undefined> {
  let offset = 2;
  let quarterTurn: boolean | undefined = orientation ? undefined : false;
  while (offset + 9 <= file.size) {
    const segment = await read(offset, 9);
    if (segment[0] !== 0xff) return undefined;
    const marker = segment[1];
    if (marker === 0xff) {
      offset += 1;
      continue;
    }
    if (isStartOfFrame(marker)) return { width: uint16be(segment, 7), height: uint16be(segment, 5), quarterTurn: quarterTurn ?? false };
    const standalone = marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8);
    if (marker === 0xe1 && quarterTurn === undefined) quarterTurn = await exifQuarterTurn(read, offset + 4, uint16be(segment, 2) - 2);
    offset += standalone ? 2 : 2 + uint16be(segment, 2);
  }
  return undefined;
}

/** PNG, JPEG, GIF, WebP or BMP header sizes; undefined for anything else or a header cut short. */
export async function declaredSize(file: Blob): Promise<PixelSize | undefined> {
  const read = windowedReader(file);
  const head = await read(0, HEAD_BYTES);
  if (head.length < 26) return undefined;
  if (head[0] === 0x89 && text(head, 1, 4) === 'PNG' && text(head, 12, 16) === 'IHDR')
    return { width: uint32be(head, 16), height: uint32be(head, 20) };
  if (head[0] === 0xff && head[1] === 0xd8) {
    const jpeg = await jpegSize(file, read, false);
    return jpeg === undefined ? undefined : { width: jpeg.width, height: jpeg.height };
  }
  if (text(head, 0, 4) === 'GIF8') return gifSize(read, head, file.size);
  if (text(head, 0, 4) === 'RIFF' && text(head, 8, 12) === 'WEBP') return webpSize(head);
  if (text(head, 0, 2) === 'BM') return bmpSize(head);
  return undefined;
}

/**
 * The declared size as a decode shows it: a JPEG whose EXIF orientation turns it a quarter
 * comes out with its sides swapped. Undefined where the header says nothing.
 */
export async function declaredUprightSize(file: Blob): Promise<PixelSize | undefined> {
  const read = windowedReader(file);
  const head = await read(0, 2);
  if (head[0] === 0xff && head[1] === 0xd8) {
    const jpeg = await jpegSize(file, read, true);
    if (jpeg === undefined) return undefined;
    return jpeg.quarterTurn ? { width: jpeg.height, height: jpeg.width } : { width: jpeg.width, height: jpeg.height };
  }
  return declaredSize(file);
}
