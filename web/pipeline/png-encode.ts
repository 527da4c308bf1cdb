// A PNG writer built for speed over size: rows take the Average filter, and each band of rows
// is one deflate block of Huffman codes alone (no string matching). On photos that costs a few
// percent of size against an engine's adaptive filters and zlib, at a fraction of their time.
// It imports nothing, so the bundler keeps it in the chunk of the one module that uses it.

/** 8-bit pixels as RGBA rows, `stride` bytes apart. */
export interface RgbaRows {
  data: Uint8Array;
  width: number;
  height: number;
  stride: number;
}

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const MAX_CODE_BITS = 15;
const END_OF_BLOCK = 256;
const FILTER_AVERAGE = 3;
/** Filtered bytes per deflate block, each with its own Huffman table. */
const BAND_BYTES = 1 << 20;
/** Compressed bytes per segment of a zlib stream, and so per IDAT chunk. */
const CHUNK_BYTES = 1 << 20;

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes: Uint8Array, crc = 0xffffffff): number {
  let c = crc;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return c;
}

/** A PNG chunk: length, type, data and CRC. */
function chunk(type: string, data: Uint8Array): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, (crc32(out.subarray(4, 8 + data.length)) ^ 0xffffffff) >>> 0);
  return out;
}

/** Huffman code lengths of at most 15 bits; a symbol that never occurs gets none. */
export function codeLengths(counts: Uint32Array): Uint8Array {
  const used: number[] = [];
  for (let s = 0; s < counts.length; s++) if (counts[s] > 0) used.push(s);
  const lengths = new Uint8Array(counts.length);
  if (used.length === 1) {
    lengths[used[0]] = 1;
    return lengths;
  }
  let weights = used.map((s) => counts[s]);
  for (;;) {
    // Two queues: leaves sorted by weight, and the merged nodes, which come out in order.
    const order = used.map((_, i) => i).sort((a, b) => weights[a] - weights[b]);
    const weight = order.map((i) => weights[i]);
    const parent = new Int32Array(used.length * 2).fill(-1);
    let leaf = 0;
    let merged = used.length;
    const take = () => (leaf < used.length && (merged >= weight.length || weight[leaf] <= weight[merged]) ? leaf++ : merged++);
    while (weight.length < used.length * 2 - 1) {
      const a = take();
      const b = take();
      parent[a] = parent[b] = weight.length;
      weight.push(weight[a] + weight[b]);
    }
    const depth = new Uint8Array(weight.length);
    let longest = 0;
    for (let node = weight.length - 2; node >= 0; node--) {
      depth[node] = depth[parent[node]] + 1;
      if (node < used.length) longest = Math.max(longest, depth[node]);
    }
    if (longest <= MAX_CODE_BITS) {
      order.forEach((i, rank) => (lengths[used[i]] = depth[rank]));
      return lengths;
    }
    // Too deep: flatten the weights and build again.
    weights = weights.map((w) => (w + 1) >>> 1);
  }
}

/** Canonical codes for the lengths, bit-reversed because deflate writes them low bit first. */
function reversedCodes(lengths: Uint8Array): Uint16Array {
  const perLength = new Uint16Array(MAX_CODE_BITS + 1);
  for (const length of lengths) if (length > 0) perLength[length]++;
  const next = new Uint16Array(MAX_CODE_BITS + 2);
  for (let bits = 1, code = 0; bits <= MAX_CODE_BITS; bits++) {
    code = (code + perLength[bits - 1]) << 1;
    next[bits] = code;
  }
  const codes = new Uint16Array(lengths.length);
  for (let s = 0; s < lengths.length; s++) {
    const length = lengths[s];
    if (length === 0) continue;
    let code = next[length]++;
    let reversed = 0;
    for (let b = 0; b < length; b++, code >>>= 1) reversed = (reversed << 1) | (code & 1);
    codes[s] = reversed;
  }
  return codes;
}

// The code-length alphabet's order in a block header; lengths 0-15 each get a 4-bit code.
const LENGTH_CODE_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
const FOUR_BIT_CODES = reversedCodes(new Uint8Array(16).fill(4));

/** Deflate bits, in segments of about a MiB each, each handed to `wrap` when full (an IDAT chunk, say). */
function bitWriter(wrap: (segment: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>) {
  const segments: Uint8Array<ArrayBuffer>[] = [];
  let buffer = new Uint8Array(CHUNK_BYTES);
  let at = 0;
  let bits = 0;
  let count = 0;
  const flushBuffer = () => {
    segments.push(wrap(buffer.subarray(0, at)));
    buffer = new Uint8Array(CHUNK_BYTES);
    at = 0;
  };
  const writer = {
    /** Appends `length` bits of `value`, low bit first; at most 16 at a time. */
    bits(value: number, length: number) {
      bits |= value << count;
      count += length;
      while (count >= 8) {
        buffer[at++] = bits & 0xff;
        bits >>>= 8;
        count -= 8;
        if (at === CHUNK_BYTES) flushBuffer();
      }
    },
    /** Huffman codes of `bytes`, the hot loop of the encoder: the state is kept in locals. */
    symbols(bytes: Uint8Array, codes: Uint16Array, lengths: Uint8Array) {
      let acc = bits;
      let held = count;
      let out = buffer;
      let end = at;
      for (let i = 0; i < bytes.length; i++) {
        const symbol = bytes[i];
        acc |= codes[symbol] << held;
        held += lengths[symbol];
        if (held >= 16) {
          out[end] = acc & 0xff;
          out[end + 1] = (acc >>> 8) & 0xff;
          acc >>>= 16;
          held -= 16;
          end += 2;
          if (end >= CHUNK_BYTES - 1) {
            at = end;
            flushBuffer();
            out = buffer;
            end = 0;
          }
        }
      }
      bits = acc;
      count = held;
      at = end;
    },
    /** Pads to a whole byte and appends raw bytes. */
    bytes(raw: readonly number[]) {
      if (count > 0) writer.bits(0, 8 - count);
      for (const byte of raw) writer.bits(byte, 8);
    },
    finish(): Uint8Array<ArrayBuffer>[] {
      if (at > 0) flushBuffer();
      return segments;
    },
  };
  return writer;
}

type BitWriter = ReturnType<typeof bitWriter>;

function writeBlock(out: BitWriter, band: Uint8Array): void {
  const counts = new Uint32Array(END_OF_BLOCK + 1);
  for (let i = 0; i < band.length; i++) counts[band[i]]++;
  counts[END_OF_BLOCK] = 1;
  const lengths = codeLengths(counts);
  const codes = reversedCodes(lengths);
  out.bits(0, 1); // not the last block
  out.bits(2, 2); // dynamic Huffman codes
  out.bits(0, 5); // 257 literal/length codes
  out.bits(1, 5); // 2 distance codes, never used
  out.bits(15, 4); // all 19 code-length codes
  for (const symbol of LENGTH_CODE_ORDER) out.bits(symbol < 16 ? 4 : 0, 3);
  for (const length of lengths) out.bits(FOUR_BIT_CODES[length], 4);
  out.bits(FOUR_BIT_CODES[1], 4);
  out.bits(FOUR_BIT_CODES[1], 4);
  out.symbols(band, codes, lengths);
  out.bits(codes[END_OF_BLOCK], lengths[END_OF_BLOCK]);
}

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

/** Bytes of at most `BAND_BYTES` each. */
function* bandsOf(bytes: Uint8Array): Generator<Uint8Array> {
  for (let at = 0; at < bytes.length; at += BAND_BYTES) yield bytes.subarray(at, at + BAND_BYTES);
}

/** A zlib stream of the bands, each one deflate block, in segments of about a MiB as `wrap` makes them. */
function zlibStream(bands: Iterable<Uint8Array>, wrap = (segment: Uint8Array<ArrayBuffer>) => segment): Uint8Array<ArrayBuffer>[] {
  const out = bitWriter(wrap);
  out.bytes([0x78, 0x01]);
  let adlerA = 1;
  let adlerB = 0;
  for (const band of bands) {
    for (let i = 0; i < band.length; ) {
      // 5552 bytes is the most that keeps Adler-32's sums within 32 bits.
      const end = Math.min(band.length, i + 5552);
      for (; i < end; i++) {
        adlerA += band[i];
        adlerB += adlerA;
      }
      adlerA %= 65521;
      adlerB %= 65521;
    }
    writeBlock(out, band);
  }
  // The last block is empty, in the fixed codes: the final bit, type 1, end of block (seven zeros).
  out.bits(1, 1);
  out.bits(1, 2);
  out.bits(0, 7);
  const adler = ((adlerB << 16) | adlerA) >>> 0;
  out.bytes([adler >>> 24, (adler >>> 16) & 0xff, (adler >>> 8) & 0xff, adler & 0xff]);
  return out.finish();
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
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, pixels.width);
  view.setUint32(4, pixels.height);
  header.set([8, withAlpha ? 6 : 2, 0, 0, 0], 8);
  const colour = iccProfile === undefined ? [] : [iccpChunk(iccProfile)];
  const parts: BlobPart[] = [new Uint8Array(SIGNATURE), chunk('IHDR', header), ...colour, ...idat, chunk('IEND', new Uint8Array(0))];
  return new Blob(parts, { type: 'image/png' });
}
