import { describe, expect, it } from 'vitest';
import { collectBlob, type ByteChunk } from '../../../web/bridge/stream-chunks';
import { zipStream, type ZipEntry } from '../../../web/bridge/zip-writer';

const encode = (text: string) => new TextEncoder().encode(text);
const u64 = (v: DataView, at: number) => v.getUint32(at, true) + v.getUint32(at + 4, true) * 2 ** 32;
const entry = (name: string, bytes: Uint8Array<ArrayBuffer>): ZipEntry => ({ name, open: () => new Blob([bytes]).stream() });

/** A stream of `total` zero bytes made of one reused chunk, so nothing large is ever held. */
function zeros(total: number): ReadableStream<ByteChunk> {
  const chunk = new Uint8Array(1 << 22);
  let left = total;
  return new ReadableStream<ByteChunk>({
    pull(controller) {
      if (left === 0) return controller.close();
      const n = Math.min(left, chunk.length);
      left -= n;
      controller.enqueue(n === chunk.length ? chunk : chunk.subarray(0, n));
    },
  });
}

describe('zipStream of small entries', () => {
  const files: [string, Uint8Array<ArrayBuffer>][] = [
    ['a.txt', encode('hello')],
    ['照片.webp', encode('RIFF....WEBP')],
    ['a.txt', encode('second of the same name')],
    ['empty.png', new Uint8Array(0)],
  ];
  const at = new Date(2026, 11, 15, 10, 30, 17);
  const time = 8 + 30 * 32 + 10 * 2048;
  const date = 15 + 12 * 32 + 46 * 512;
  const crcs = [0x3610a686, undefined, undefined, 0];

  it('lays out every record field by field, 30 + 16 + 46 bytes plus twice the name plus the size an entry', async () => {
    const bytes = new Uint8Array(await (await collectBlob(zipStream(files.map(([n, b]) => entry(n, b)), () => at), '')).arrayBuffer());
    const v = new DataView(bytes.buffer);
    const names = files.map(([n]) => encode(n));
    const spans = files.map(([, data], i) => 30 + 16 + 46 + 2 * names[i].length + data.length);
    expect(bytes.length).toBe(spans.reduce((a, b) => a + b) + 22);

    let offset = 0;
    const offsets: number[] = [];
    const crcOf: number[] = [];
    files.forEach(([, data], i) => {
      offsets.push(offset);
      expect(v.getUint32(offset, true)).toBe(0x04034b50);
      expect([v.getUint16(offset + 6, true), v.getUint16(offset + 10, true), v.getUint16(offset + 12, true)]).toEqual([0x0808, time, date]);
      expect([v.getUint32(offset + 14, true), v.getUint32(offset + 18, true), v.getUint32(offset + 22, true)]).toEqual([0, 0, 0]);
      expect(v.getUint16(offset + 26, true)).toBe(names[i].length);
      expect(v.getUint16(offset + 28, true)).toBe(0);
      expect(bytes.subarray(offset + 30, offset + 30 + names[i].length)).toEqual(names[i]);
      const dataAt = offset + 30 + names[i].length;
      expect(bytes.subarray(dataAt, dataAt + data.length)).toEqual(data);
      const descriptor = dataAt + data.length;
      expect(v.getUint32(descriptor, true)).toBe(0x08074b50);
      crcOf.push(v.getUint32(descriptor + 4, true));
      expect([v.getUint32(descriptor + 8, true), v.getUint32(descriptor + 12, true)]).toEqual([data.length, data.length]);
      offset = descriptor + 16;
    });
    crcs.forEach((crc, i) => crc !== undefined && expect(crcOf[i]).toBe(crc));
    expect(crcOf[0]).not.toBe(crcOf[2]);

    const directory = offset;
    files.forEach(([, data], i) => {
      expect(v.getUint32(offset, true)).toBe(0x02014b50);
      const fields = [4, 6, 8, 10, 12, 14].map((f) => v.getUint16(offset + f, true));
      expect(fields).toEqual([0x032d, 45, 0x0808, 0, time, date]);
      expect([v.getUint32(offset + 16, true), v.getUint32(offset + 20, true), v.getUint32(offset + 24, true)]).toEqual([crcOf[i], data.length, data.length]);
      const shorts = [28, 30, 32, 34, 36].map((f) => v.getUint16(offset + f, true));
      expect(shorts).toEqual([names[i].length, 0, 0, 0, 0]);
      expect([v.getUint32(offset + 38, true), v.getUint32(offset + 42, true)]).toEqual([0x81b40000, offsets[i]]);
      expect(bytes.subarray(offset + 46, offset + 46 + names[i].length)).toEqual(names[i]);
      offset += 46 + names[i].length;
    });

    expect(v.getUint32(offset, true)).toBe(0x06054b50);
    const end = [4, 6, 8, 10].map((f) => v.getUint16(offset + f, true));
    expect(end).toEqual([0, 0, files.length, files.length]);
    expect([v.getUint32(offset + 12, true), v.getUint32(offset + 16, true), v.getUint16(offset + 20, true)]).toEqual([offset - directory, directory, 0]);
    expect(offset + 22).toBe(bytes.length);
  });

  it('takes each entry’s time as it reaches it', async () => {
    const moments = [new Date(2026, 0, 1, 8, 0, 0), new Date(2026, 0, 1, 8, 0, 2)];
    let calls = 0;
    const bytes = new Uint8Array(await (await collectBlob(zipStream([entry('x', encode('1')), entry('y', encode('2'))], () => moments[calls++]), '')).arrayBuffer());
    const v = new DataView(bytes.buffer);
    expect([v.getUint16(10, true), v.getUint16(30 + 1 + 1 + 16 + 10, true)]).toEqual([8 * 2048, 8 * 2048 + 1]);
  });
});

describe('zipStream failures and early stops', () => {
  it('fails on a name longer than its 16-bit length field', async () => {
    const stream = zipStream([entry('n'.repeat(0x10000), encode('x'))]);
    await expect(collectBlob(stream, '')).rejects.toThrow('文件名过长,无法写入 ZIP');
  });

  it('a failing entry source fails the archive', async () => {
    const broken: ZipEntry = { name: 'bad.png', open: () => new ReadableStream({ pull: (c) => c.error(new Error('disk gone')) }) };
    await expect(collectBlob(zipStream([entry('ok.png', encode('1')), broken]), '')).rejects.toThrow('disk gone');
  });

  it('cancelling the archive mid-entry cancels that entry’s source', async () => {
    let cancelled = false;
    const endless: ZipEntry = {
      name: 'big.bin',
      open: () => new ReadableStream<ByteChunk>({ pull: (c) => c.enqueue(new Uint8Array(16)), cancel: () => void (cancelled = true) }),
    };
    const reader = zipStream([endless]).getReader();
    for (let i = 0; i < 4; i++) await reader.read();
    await reader.cancel();
    expect(cancelled).toBe(true);
  });
});

describe('zipStream across the 32-bit limits', () => {
  it('an entry of 4 GiB gets 64-bit sizes, the next one a 64-bit offset, and the archive ZIP64 end records', async () => {
    const big = 2 ** 32;
    const reader = zipStream([
      { name: 'zeros.bin', open: () => zeros(big) },
      entry('b.txt', encode('abc')),
    ]).getReader();
    let total = 0;
    let tail = new Uint8Array(0);
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      // Only the last bytes are kept: enough for everything behind the big entry's data.
      const joined = new Uint8Array(Math.min(400, tail.length + value.length));
      const fromValue = Math.min(value.length, joined.length);
      joined.set(tail.subarray(tail.length - (joined.length - fromValue)), 0);
      joined.set(value.subarray(value.length - fromValue), joined.length - fromValue);
      tail = joined;
    }
    const second = 30 + 9 + big + 24;
    const directory = second + 30 + 5 + 3 + 16;
    const directorySize = 46 + 9 + 28 + (46 + 5 + 12);
    expect(total).toBe(directory + directorySize + 56 + 20 + 22);

    const base = total - tail.length;
    const v = new DataView(tail.buffer);
    const at = (position: number) => position - base;
    const descriptor = at(30 + 9 + big);
    expect(v.getUint32(descriptor, true)).toBe(0x08074b50);
    expect(v.getUint32(descriptor + 4, true)).toBe(0xd202ef8d); // zlib's CRC-32 of 2^32 zero bytes
    expect([u64(v, descriptor + 8), u64(v, descriptor + 16)]).toEqual([big, big]);
    expect(v.getUint32(at(second), true)).toBe(0x04034b50);
    expect(v.getUint32(at(second + 38 + 4), true)).toBe(0x352441c2); // CRC-32 of "abc"

    const first = at(directory);
    expect([v.getUint32(first + 20, true), v.getUint32(first + 24, true), v.getUint32(first + 42, true)]).toEqual([0xffffffff, 0xffffffff, 0]);
    expect(v.getUint16(first + 30, true)).toBe(28);
    expect([v.getUint16(first + 55, true), v.getUint16(first + 57, true)]).toEqual([1, 24]);
    expect([u64(v, first + 59), u64(v, first + 67), u64(v, first + 75)]).toEqual([big, big, 0]);

    const next = first + 83;
    expect([v.getUint32(next + 20, true), v.getUint32(next + 42, true), v.getUint16(next + 30, true)]).toEqual([3, 0xffffffff, 12]);
    expect([v.getUint16(next + 51, true), v.getUint16(next + 53, true), u64(v, next + 55)]).toEqual([1, 8, second]);

    const zip64End = at(directory + directorySize);
    expect(v.getUint32(zip64End, true)).toBe(0x06064b50);
    expect([u64(v, zip64End + 24), u64(v, zip64End + 40), u64(v, zip64End + 48)]).toEqual([2, directorySize, directory]);
    expect(v.getUint32(zip64End + 56, true)).toBe(0x07064b50);
    expect(u64(v, zip64End + 64)).toBe(directory + directorySize);
    const end = zip64End + 76;
    expect(v.getUint32(end, true)).toBe(0x06054b50);
    expect([v.getUint16(end + 8, true), v.getUint32(end + 12, true), v.getUint32(end + 16, true)]).toEqual([2, directorySize, 0xffffffff]);
  }, 120_000);
});
