// The PNG file around the image data: signature, chunks with their CRCs, the header.
import { updateCrc32 } from './crc32';

/** 8-bit pixels as RGBA rows, `stride` bytes apart. */
export interface RgbaRows {
  data: Uint8Array | Uint8ClampedArray;
  width: number;
  height: number;
  stride: number;
}

/** The colour types of PNG's header that the writers use, all at 8 bits a sample. */
export const COLOUR_GREY = 0;
export const COLOUR_RGB = 2;
export const COLOUR_PALETTE = 3;
export const COLOUR_GREY_ALPHA = 4;
export const COLOUR_RGBA = 6;

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/** A PNG chunk: length, type, data and CRC. */
export function chunk(type: string, data: Uint8Array): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, updateCrc32(0, out.subarray(4, 8 + data.length)));
  return out;
}

/** The whole file: header, the chunks before the image data (colour, palette), the IDAT chunks. */
export function pngFile(width: number, height: number, colourType: number, before: readonly Uint8Array<ArrayBuffer>[], idat: readonly Uint8Array<ArrayBuffer>[]): Blob {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, colourType, 0, 0, 0], 8);
  const parts: BlobPart[] = [new Uint8Array(SIGNATURE), chunk('IHDR', header), ...before, ...idat, chunk('IEND', new Uint8Array(0))];
  return new Blob(parts, { type: 'image/png' });
}
