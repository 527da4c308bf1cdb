// Deflate at its fastest that still pays: each band of bytes is one block of Huffman codes
// alone, with no string matching. On filtered photo rows that costs a few percent of size
// against zlib, at a fraction of its time.

const MAX_CODE_BITS = 15;
const END_OF_BLOCK = 256;
/** Bytes per deflate block, each with its own Huffman table. */
export const BAND_BYTES = 1 << 20;
/** Compressed bytes per segment of a zlib stream, and so per IDAT chunk. */
const CHUNK_BYTES = 1 << 20;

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

function blockCounts(band: Uint8Array): Uint32Array {
  const counts = new Uint32Array(END_OF_BLOCK + 1);
  for (let i = 0; i < band.length; i++) counts[band[i]]++;
  counts[END_OF_BLOCK] = 1;
  return counts;
}

function writeBlock(out: BitWriter, band: Uint8Array): void {
  const counts = blockCounts(band);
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

/** Bytes of at most `BAND_BYTES` each. */
export function* bandsOf(bytes: Uint8Array): Generator<Uint8Array> {
  for (let at = 0; at < bytes.length; at += BAND_BYTES) yield bytes.subarray(at, at + BAND_BYTES);
}

/** A zlib stream of the bands, each one deflate block, in segments of about a MiB as `wrap` makes them. */
export function zlibStream(bands: Iterable<Uint8Array>, wrap = (segment: Uint8Array<ArrayBuffer>) => segment): Uint8Array<ArrayBuffer>[] {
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

