import { openAsBlob, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32 } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { archiveParts, zipBlob, type ZipEntry } from '../../../web/bridge/zip-writer';

const encode = (text: string) => new TextEncoder().encode(text);
const u64 = (v: DataView, at: number) => v.getUint32(at, true) + v.getUint32(at + 4, true) * 2 ** 32;
const entry = (name: string, bytes: Uint8Array<ArrayBuffer>): ZipEntry => ({ name, bytes: new Blob([bytes]) });
const archiveBytes = async (entries: ZipEntry[], clock?: () => Date) => new Uint8Array(await (await zipBlob(entries, 'application/zip', clock)).arrayBuffer());

describe('zipBlob of small entries', () => {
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
    const bytes = await archiveBytes(files.map(([n, b]) => entry(n, b)), () => at);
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
    const bytes = await archiveBytes([entry('x', encode('1')), entry('y', encode('2'))], () => moments[calls++]);
    const v = new DataView(bytes.buffer);
    expect([v.getUint16(10, true), v.getUint16(30 + 1 + 1 + 16 + 10, true)]).toEqual([8 * 2048, 8 * 2048 + 1]);
  });
});

describe('zipBlob reads each entry once as one stream', () => {
  // Sizes that end entries inside the stream's chunks, at their edges and on empty entries.
  const sizes = [0, 1, 65535, 65536, 65537, 0, 0, 200_000, 3, 0];
  it('gives each entry the CRC-32 of its own bytes (zlib), however the chunks cut them', async () => {
    let seed = 7;
    const datas = sizes.map((n) => {
      const data = new Uint8Array(n);
      for (let i = 0; i < n; i++) data[i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
      return data;
    });
    const names = sizes.map((_, i) => `part-${i}.bin`);
    const bytes = await archiveBytes(datas.map((d, i) => entry(names[i], d)));
    const v = new DataView(bytes.buffer);
    let offset = 0;
    datas.forEach((data, i) => {
      const descriptor = offset + 30 + names[i].length + data.length;
      expect(Buffer.compare(bytes.subarray(descriptor - data.length, descriptor), data), names[i]).toBe(0);
      expect(v.getUint32(descriptor + 4, true), names[i]).toBe(crc32(data));
      offset = descriptor + 16;
    });
  });

  it('an archive of no entries is the end record alone', async () => {
    const bytes = await archiveBytes([]);
    expect(bytes.length).toBe(22);
    expect(new DataView(bytes.buffer).getUint32(0, true)).toBe(0x06054b50);
  });
});

describe('zipBlob refers to large entries and copies small ones', () => {
  // A file's Blob can no longer be read once the file is gone: so an archive that still reads
  // whole after that holds its own copy of the entry, and one that fails refers to the file.
  const cases: [string, number, boolean][] = [
    ['a small entry is copied in with its records', 1000, true],
    ['an entry just below 64 KiB is copied', 64 * 1024 - 1, true],
    ['an entry of 64 KiB stays a reference to its Blob', 64 * 1024, false],
  ];
  it.each(cases)('%s', async (_, size, copied) => {
    const dir = mkdtempSync(join(tmpdir(), 'velmora-zip-'));
    try {
      const path = join(dir, 'entry.bin');
      writeFileSync(path, new Uint8Array(size).fill(7));
      const archive = await zipBlob([{ name: 'entry.bin', bytes: await openAsBlob(path) }, entry('b.txt', encode('abc'))], '');
      rmSync(path);
      const read = archive.arrayBuffer().then((bytes) => bytes.byteLength);
      if (copied) await expect(read).resolves.toBe(30 + 9 + size + 16 + 30 + 5 + 3 + 16 + 46 + 9 + 46 + 5 + 22);
      else await expect(read).rejects.toThrow();
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it('copies small entries only up to 128 MiB in all, and refers to the rest', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'velmora-zip-'));
    try {
      const size = 60 * 1024;
      const count = Math.floor((128 * 1024 * 1024) / size) + 1;
      const held = new Blob([new Uint8Array(size)]);
      const path = join(dir, 'last.bin');
      writeFileSync(path, new Uint8Array(size));
      const entries = [...Array.from({ length: count - 1 }, (_, i) => ({ name: `${i}.bin`, bytes: held })), { name: 'last.bin', bytes: await openAsBlob(path) }];
      const archive = await zipBlob(entries, '');
      rmSync(path);
      await expect(archive.arrayBuffer()).rejects.toThrow();
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('zipBlob failures', () => {
  it('fails on a name longer than its 16-bit length field', async () => {
    await expect(zipBlob([entry('n'.repeat(0x10000), encode('x'))], '')).rejects.toThrow('文件名过长,无法写入 ZIP');
  });

  it('an entry whose bytes cannot be read fails the archive', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'velmora-zip-'));
    try {
      const path = join(dir, 'gone.png');
      writeFileSync(path, 'soon changed');
      const gone = await openAsBlob(path);
      rmSync(path);
      await expect(zipBlob([entry('ok.png', encode('1')), { name: 'gone.png', bytes: gone }], '')).rejects.toThrow();
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

const partSize = (part: BlobPart) => (part instanceof Blob ? part.size : (part as Uint8Array).length);

/** The last `n` bytes of an archive given as parts: past 4 GiB, it is more than Node's Blob holds. */
async function tailOf(parts: BlobPart[], n: number): Promise<Uint8Array> {
  const pieces: Uint8Array[] = [];
  let need = n;
  for (let i = parts.length - 1; i >= 0 && need > 0; i--) {
    const part = parts[i];
    const size = partSize(part);
    const take = Math.min(size, need);
    pieces.unshift(part instanceof Blob ? new Uint8Array(await part.slice(size - take).arrayBuffer()) : (part as Uint8Array).subarray(size - take));
    need -= take;
  }
  return Uint8Array.from(pieces.flatMap((piece) => [...piece]));
}

describe('zipBlob across the 32-bit limits', () => {
  it('an entry of 4 GiB gets 64-bit sizes, the next one a 64-bit offset, and the archive ZIP64 end records', async () => {
    const big = 2 ** 32;
    // 4 GiB of zeros as one 4 MiB Blob many times over, held as references, not copied.
    const chunk = new Blob([new Uint8Array(1 << 22)]);
    const zeros = new Blob(Array.from({ length: big / chunk.size }, () => chunk));
    const parts = await archiveParts([{ name: 'zeros.bin', bytes: zeros }, entry('b.txt', encode('abc'))], () => new Date());
    expect(parts).toContain(zeros);
    const total = parts.reduce((sum: number, part) => sum + partSize(part), 0);
    // Everything behind the big entry's data.
    const tail = await tailOf(parts, total - (30 + 9 + big));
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
