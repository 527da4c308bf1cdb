// The PNG writer. `encodePng` is built for speed over size (the HEIC conversion's intermediate,
// read once by the pipeline): RGB or RGBA as told, the Average filter on every row, Huffman codes
// alone. `encodeSmallPng` writes outputs as small as their pixels allow: the colour type they
// need, then the filters and deflate that suit the picture, photo or graphic.
import { chunk, COLOUR_PALETTE, COLOUR_RGB, COLOUR_RGBA, pngFile, type RgbaRows } from './png-chunks';
import { channelsOf, colourSurvey, packRow, paletteChunks, type ColourPlan } from './png-colour';
import { engineDeflate } from './png-engine-deflate';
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
function* averagedBands(pixels: RgbaRows, channels: number): Generator<Uint8Array> {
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
  const idat = zlibStream(averagedBands(pixels, channels), (part) => chunk('IDAT', part));
  const colour = iccProfile === undefined ? [] : [iccpChunk(iccProfile)];
  return pngFile(pixels.width, pixels.height, withAlpha ? COLOUR_RGBA : COLOUR_RGB, colour, idat);
}

/** A picture whose rows are read back as asked, a band at a time. */
export interface PixelSource {
  width: number;
  height: number;
  read(top: number, rows: number): RgbaRows;
}

/** Pixels asked of the source at once. */
const READ_PIXELS = 1 << 22;
/** Filtered bytes up to which a picture is written every way, the smallest kept. */
const EVERY_WAY_BYTES = 2 << 20;
/** Filtered bytes up to which a picture that zlib suits is deflated both with and without filters. */
const MATCHING_TRIAL_BYTES = 64 << 20;
/** A larger picture is judged on this many stretches of rows spread over it, of about these bytes each. */
const SAMPLES = 8;
const SAMPLE_BYTES = 96 << 10;

interface RowPlan {
  source: PixelSource;
  plan: ColourPlan;
  bpp: number;
  rowBytes: number;
}

/**
 * One way to write the image data: each row's own cheapest filter or none (graphics often
 * deflate best unfiltered), then Huffman codes alone (on a photo's residuals zlib's short matches
 * cost more than they save) or the engine's zlib (whose string matching wins on graphics).
 */
interface Way {
  adaptive: boolean;
  matching: boolean;
}

const WAYS: readonly Way[] = [
  { adaptive: true, matching: false },
  { adaptive: true, matching: true },
  { adaptive: false, matching: true },
];

/** Rows `top` to `end` packed and filtered, in bands of about `BAND_BYTES`, one buffer reused. */
function* filteredBands({ source, plan, bpp, rowBytes }: RowPlan, adaptive: boolean, top: number, end: number): Generator<Uint8Array<ArrayBuffer>> {
  const readRows = Math.max(1, Math.floor(READ_PIXELS / source.width));
  const band = new Uint8Array(Math.max(BAND_BYTES, rowBytes + 1));
  let above = new Uint8Array(rowBytes);
  let row = new Uint8Array(rowBytes);
  if (top > 0) packRow(plan, source.read(top - 1, 1), 0, above);
  let staged = 0;
  for (let from = top; from < end; from += readRows) {
    const rows = source.read(from, Math.min(readRows, end - from));
    for (let y = 0; y < rows.height; y++) {
      if (staged + rowBytes + 1 > band.length) {
        yield band.subarray(0, staged);
        staged = 0;
      }
      packRow(plan, rows, y, row);
      filterRow(row, above, bpp, band, staged, adaptive);
      staged += rowBytes + 1;
      [above, row] = [row, above];
    }
  }
  if (staged > 0) yield band.subarray(0, staged);
}

const huffmanDeflate = (bands: Iterable<Uint8Array>) => zlibStream(bands, (part) => chunk('IDAT', part));

const totalBytes = (chunks: readonly Uint8Array[]) => chunks.reduce((sum, part) => sum + part.length, 0);

/** The image data written `way`, as IDAT chunks. */
function imageData(rows: RowPlan, way: Way, top = 0, end = rows.source.height): Promise<Uint8Array<ArrayBuffer>[]> | Uint8Array<ArrayBuffer>[] {
  const bands = filteredBands(rows, way.adaptive, top, end);
  return way.matching ? engineDeflate(bands) : huffmanDeflate(bands);
}

/** The way that writes stretches of rows spread over the picture in the fewest bytes. */
async function bestWayOnSamples(rows: RowPlan): Promise<Way> {
  const height = rows.source.height;
  const stretch = Math.max(1, Math.floor(SAMPLE_BYTES / (rows.rowBytes + 1)));
  const tops = Array.from({ length: SAMPLES }, (_, i) => Math.max(0, Math.floor(((height - stretch) * i) / (SAMPLES - 1))));
  let best = WAYS[0];
  let bestBytes = Infinity;
  for (const way of WAYS) {
    let bytes = 0;
    for (const top of tops) bytes += totalBytes(await imageData(rows, way, top, Math.min(height, top + stretch)));
    if (bytes < bestBytes) [best, bestBytes] = [way, bytes];
  }
  return best;
}

/**
 * Encodes the picture as small as its pixels allow at 8 bits a sample: grey, RGB, a palette (with
 * tRNS) or alpha only where the pixels need them, found in a first read; then the image data in
 * the way that suits the picture, all ways tried on a small one and stretches of a large one.
 */
export async function encodeSmallPng(source: PixelSource): Promise<Blob> {
  const survey = colourSurvey();
  const readRows = Math.max(1, Math.floor(READ_PIXELS / source.width));
  for (let top = 0; top < source.height; top += readRows) if (survey.add(source.read(top, Math.min(readRows, source.height - top)))) break;
  const plan = survey.plan();
  const bpp = channelsOf(plan);
  const rows: RowPlan = { source, plan, bpp, rowBytes: source.width * bpp };
  let idat: Uint8Array<ArrayBuffer>[] | undefined;
  if ((rows.rowBytes + 1) * source.height <= EVERY_WAY_BYTES) {
    for (const way of WAYS) {
      const written = await imageData(rows, way);
      if (idat === undefined || totalBytes(written) < totalBytes(idat)) idat = written;
    }
  }
  if (idat === undefined) {
    const way = await bestWayOnSamples(rows);
    idat = await imageData(rows, way);
    // Where zlib's matching won, the picture is a graphic, which zlib deflates fast; the samples
    // tell filtered from unfiltered less surely than matching from none, so both are written.
    if (way.matching && (rows.rowBytes + 1) * source.height <= MATCHING_TRIAL_BYTES) {
      const other = await imageData(rows, { ...way, adaptive: !way.adaptive });
      if (totalBytes(other) < totalBytes(idat)) idat = other;
    }
  }
  const before: Uint8Array<ArrayBuffer>[] = [];
  if (plan.type === COLOUR_PALETTE) {
    const { plte, trns } = paletteChunks(plan.palette);
    before.push(chunk('PLTE', plte));
    if (trns !== undefined) before.push(chunk('tRNS', trns));
  }
  return pngFile(source.width, source.height, plan.type, before, idat);
}
