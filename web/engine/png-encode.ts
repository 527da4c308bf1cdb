// The PNG writer. `encodePng` is built for speed over size (the HEIC conversion's intermediate,
// read once by the pipeline): RGB or RGBA as told, the Average filter on every row, Huffman codes
// alone. `encodeSmallPng` writes an output as small as the pixels allow: the colour type they
// need, a filter chosen per row, and zlib's string matching in the engine's own deflate.
import { chunk, COLOUR_PALETTE, COLOUR_RGB, COLOUR_RGBA, pngFile, type RgbaRows } from './png-chunks';
import { channelsOf, colourSurvey, packRow, paletteChunks } from './png-colour';
import { filterRow } from './png-filter';
import { BAND_BYTES, bandsOf, zlibStream } from './png-huffman';

export type { RgbaRows } from './png-chunks';

const FILTER_AVERAGE = 3;

/**
 * Rows `top` onwards through the Average filter, each led by its filter byte. The row above the
 * first is zeros, so there the prediction is half the left neighbour.
 */
function averageFilter({ data, width, stride }: RgbaRows, top: number, rows: number, channels: number, out: Uint8Array): void {
  let o = 0;
  for (let y = top; y < top + rows; y++) {
    const row = y * stride;
    const up = y === 0 ? -1 : row - stride;
    out[o++] = FILTER_AVERAGE;
    for (let c = 0; c < channels; c++) out[o++] = (data[row + c] - (up < 0 ? 0 : data[up + c] >>> 1)) & 0xff;
    if (up < 0) {
      for (let x = 1; x < width; x++)
        for (let c = 0, p = row + x * 4; c < channels; c++) out[o++] = (data[p + c] - (data[p + c - 4] >>> 1)) & 0xff;
    } else if (channels === 3) {
      for (let p = row + 4, q = up + 4, end = row + width * 4; p < end; p += 4, q += 4) {
        out[o] = (data[p] - ((data[p - 4] + data[q]) >>> 1)) & 0xff;
        out[o + 1] = (data[p + 1] - ((data[p - 3] + data[q + 1]) >>> 1)) & 0xff;
        out[o + 2] = (data[p + 2] - ((data[p - 2] + data[q + 2]) >>> 1)) & 0xff;
        o += 3;
      }
    } else {
      for (let p = row + 4, q = up + 4, end = row + width * 4; p < end; p++, q++) out[o++] = (data[p] - ((data[p - 4] + data[q]) >>> 1)) & 0xff;
    }
  }
}

/** Rows through the Average filter, a band of up to `BAND_BYTES` at a time in one reused buffer. */
function* filteredBands(pixels: RgbaRows, channels: number): Generator<Uint8Array> {
  const rowBytes = pixels.width * channels + 1;
  const bandRows = Math.max(1, Math.floor(BAND_BYTES / rowBytes));
  const band = new Uint8Array(Math.min(bandRows, pixels.height) * rowBytes);
  for (let top = 0; top < pixels.height; top += bandRows) {
    const rows = Math.min(bandRows, pixels.height - top);
    const filtered = band.subarray(0, rows * rowBytes);
    averageFilter(pixels, top, rows, channels, filtered);
    yield filtered;
  }
}

/** The iCCP chunk: a profile name, compression method 0, the profile as a zlib stream. */
function iccpChunk(profile: Uint8Array): Uint8Array<ArrayBuffer> {
  const name = [...'ICC profile'].map((c) => c.charCodeAt(0));
  const stream = zlibStream(bandsOf(profile));
  const data = new Uint8Array(name.length + 2 + stream.reduce((sum, part) => sum + part.length, 0));
  data.set(name);
  let at = name.length + 2;
  for (const part of stream) {
    data.set(part, at);
    at += part.length;
  }
  return chunk('iCCP', data);
}

/**
 * Encodes the pixels as an 8-bit PNG, RGBA when `withAlpha` and RGB otherwise (the alpha bytes
 * then go unread), with the ICC profile that the pixels are in, if any.
 */
export function encodePng(pixels: RgbaRows, withAlpha: boolean, iccProfile?: Uint8Array): Blob {
  const channels = withAlpha ? 4 : 3;
  const idat = zlibStream(filteredBands(pixels, channels), (part) => chunk('IDAT', part));
  const colour = iccProfile === undefined ? [] : [iccpChunk(iccProfile)];
  return pngFile(pixels.width, pixels.height, withAlpha ? COLOUR_RGBA : COLOUR_RGB, colour, idat);
}

/** A picture read top to bottom in bands of rows; each call of `bands` reads it again. */
export interface PixelSource {
  width: number;
  height: number;
  bands(): Iterable<RgbaRows>;
}

/** Filtered bytes handed to the deflater at once. */
const STAGE_BYTES = 1 << 20;
/** Compressed bytes per IDAT chunk. */
const IDAT_BYTES = 1 << 20;

/**
 * The engine's zlib deflate, fed and drained as it goes, so that only the compressed bytes pile
 * up; they come back as IDAT chunks.
 */
function engineDeflate() {
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  const drained = (async () => {
    const reader = stream.readable.getReader();
    let pending = new Uint8Array(IDAT_BYTES);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      for (let from = 0; from < value.length; ) {
        const taken = Math.min(value.length - from, IDAT_BYTES - at);
        pending.set(value.subarray(from, from + taken), at);
        at += taken;
        from += taken;
        if (at === IDAT_BYTES) {
          chunks.push(chunk('IDAT', pending));
          pending = new Uint8Array(IDAT_BYTES);
          at = 0;
        }
      }
    }
    if (at > 0 || chunks.length === 0) chunks.push(chunk('IDAT', pending.subarray(0, at)));
  })();
  return {
    /** Resolves once the engine has taken the bytes, so the caller may fill them again. */
    write: (bytes: Uint8Array<ArrayBuffer>) => writer.write(bytes),
    async finish(): Promise<Uint8Array<ArrayBuffer>[]> {
      await writer.close();
      await drained;
      return chunks;
    },
    /** Ends the stream unfinished; nothing waits on it. */
    abort(reason: unknown): void {
      writer.abort(reason).catch(() => undefined);
      drained.catch(() => undefined);
    },
  };
}

/**
 * Encodes the picture as small as its pixels allow at 8 bits a sample: grey, RGB, a palette (with
 * tRNS) or alpha only where the pixels need them, found in a first read; then a second read, each
 * row filtered (palette indices unfiltered, as they do not predict) and deflated by the engine.
 */
export async function encodeSmallPng(source: PixelSource): Promise<Blob> {
  const survey = colourSurvey();
  for (const band of source.bands()) if (survey.add(band)) break;
  const plan = survey.plan();
  const bpp = channelsOf(plan);
  const rowBytes = source.width * bpp;
  let above = new Uint8Array(rowBytes);
  let row = new Uint8Array(rowBytes);
  const stage = new Uint8Array(Math.max(STAGE_BYTES, rowBytes + 1));
  let staged = 0;
  const deflate = engineDeflate();
  try {
    for (const band of source.bands()) {
      for (let y = 0; y < band.height; y++) {
        packRow(plan, band, y, row);
        if (staged + rowBytes + 1 > stage.length) {
          await deflate.write(stage.subarray(0, staged));
          staged = 0;
        }
        filterRow(row, above, bpp, stage, staged, plan.type !== COLOUR_PALETTE);
        staged += rowBytes + 1;
        [above, row] = [row, above];
      }
    }
    if (staged > 0) await deflate.write(stage.subarray(0, staged));
  } catch (error) {
    deflate.abort(error);
    throw error;
  }
  const idat = await deflate.finish();
  const before: Uint8Array<ArrayBuffer>[] = [];
  if (plan.type === COLOUR_PALETTE) {
    const { plte, trns } = paletteChunks(plan.palette);
    before.push(chunk('PLTE', plte));
    if (trns !== undefined) before.push(chunk('tRNS', trns));
  }
  return pngFile(source.width, source.height, plan.type, before, idat);
}
