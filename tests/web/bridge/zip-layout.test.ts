import { describe, expect, it } from 'vitest';
import { dosStamp } from '../../../web/bridge/dos-time';
import { centralRecord, dataDescriptor, endRecords, entrySpan, localHeader } from '../../../web/bridge/zip-layout';

const LIMIT = 0xffffffff;
const stamp = { time: 0x6d2a, date: 0x5b8f };
const name = new TextEncoder().encode('照片.webp');
const view = (bytes: Uint8Array) => new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
const u64 = (v: DataView, at: number) => v.getUint32(at, true) + v.getUint32(at + 4, true) * 2 ** 32;

describe('ZIP64 choices, fed with sizes and offsets', () => {
  const cases: [string, number, number, number, number, number][] = [
    // title, size, offset, extra length, 32-bit size field, 32-bit offset field
    ['an entry just below the limit at the start', LIMIT - 1, 0, 0, LIMIT - 1, 0],
    ['an entry of exactly 0xFFFFFFFF bytes', LIMIT, 0, 28, LIMIT, 0],
    ['an entry of 5 GiB far out', 5 * 2 ** 30, 2 ** 33, 28, LIMIT, LIMIT],
    ['a small entry whose offset is exactly 0xFFFFFFFF', 7, LIMIT, 12, 7, LIMIT],
    ['a small entry just below that offset', 7, LIMIT - 1, 0, 7, LIMIT - 1],
  ];
  it.each(cases)('%s', (_, size, offset, extra, sizeField, offsetField) => {
    const record = centralRecord({ name, stamp, crc: 0x12345678, size, offset });
    const v = view(record);
    expect(record.length).toBe(46 + name.length + extra);
    expect(v.getUint16(30, true)).toBe(extra);
    expect(v.getUint32(20, true)).toBe(sizeField);
    expect(v.getUint32(24, true)).toBe(sizeField);
    expect(v.getUint32(42, true)).toBe(offsetField);
    if (extra === 0) return;
    const at = 46 + name.length;
    expect(v.getUint16(at, true)).toBe(0x0001);
    expect(v.getUint16(at + 2, true)).toBe(extra - 4);
    if (extra === 28) {
      expect(u64(v, at + 4)).toBe(size);
      expect(u64(v, at + 12)).toBe(size);
    }
    expect(u64(v, at + extra - 8)).toBe(offset);
  });

  it.each([
    [LIMIT - 1, 16, 16 + 30],
    [LIMIT, 24, 24 + 30],
  ])('an entry of %i bytes has a %i-byte data descriptor and adds header, name, data and descriptor to the offset', (size, length, overhead) => {
    const descriptor = dataDescriptor(0xcafebabe, size);
    const v = view(descriptor);
    expect(descriptor.length).toBe(length);
    expect(v.getUint32(0, true)).toBe(0x08074b50);
    expect(v.getUint32(4, true)).toBe(0xcafebabe);
    if (length === 16) expect([v.getUint32(8, true), v.getUint32(12, true)]).toEqual([size, size]);
    else expect([u64(v, 8), u64(v, 16)]).toEqual([size, size]);
    expect(entrySpan(name.length, size)).toBe(overhead + name.length + size);
  });

  const ends: [string, { entries: number; size: number; offset: number; anyZip64Entry: boolean }, boolean][] = [
    ['a directory starting just below the limit needs no ZIP64 end', { entries: 3, size: 200, offset: LIMIT - 1, anyZip64Entry: false }, false],
    ['a directory starting at the limit needs it', { entries: 3, size: 200, offset: LIMIT, anyZip64Entry: false }, true],
    ['one ZIP64 entry needs it wherever the directory starts', { entries: 1, size: 83, offset: 100, anyZip64Entry: true }, true],
    ['65534 entries fit the 16-bit counts', { entries: 65534, size: 5e6, offset: 1e7, anyZip64Entry: false }, false],
    ['65535 entries fill them, so the count goes in the ZIP64 end', { entries: 65535, size: 5e6, offset: 1e7, anyZip64Entry: false }, true],
    ['70000 entries need it', { entries: 70000, size: 5e6, offset: 1e7, anyZip64Entry: false }, true],
    ['a directory of 0xFFFFFFFF bytes needs it', { entries: 9, size: LIMIT, offset: 100, anyZip64Entry: false }, true],
    ['a directory one byte smaller does not', { entries: 9, size: LIMIT - 1, offset: 100, anyZip64Entry: false }, false],
  ];
  it.each(ends)('%s', (_, directory, zip64) => {
    const bytes = endRecords(directory);
    const v = view(bytes);
    expect(bytes.length).toBe(zip64 ? 98 : 22);
    const end = zip64 ? 76 : 0;
    if (zip64) {
      expect(v.getUint32(0, true)).toBe(0x06064b50);
      expect(u64(v, 4)).toBe(44);
      expect([v.getUint16(12, true), v.getUint16(14, true)]).toEqual([0x032d, 45]);
      expect([v.getUint32(16, true), v.getUint32(20, true)]).toEqual([0, 0]);
      expect([u64(v, 24), u64(v, 32), u64(v, 40), u64(v, 48)]).toEqual([directory.entries, directory.entries, directory.size, directory.offset]);
      expect(v.getUint32(56, true)).toBe(0x07064b50);
      expect(v.getUint32(60, true)).toBe(0);
      expect(u64(v, 64)).toBe(directory.offset + directory.size);
      expect(v.getUint32(72, true)).toBe(1);
    }
    expect(v.getUint32(end, true)).toBe(0x06054b50);
    expect([v.getUint16(end + 4, true), v.getUint16(end + 6, true)]).toEqual([0, 0]);
    const count = Math.min(directory.entries, 0xffff);
    expect([v.getUint16(end + 8, true), v.getUint16(end + 10, true)]).toEqual([count, count]);
    expect(v.getUint32(end + 12, true)).toBe(Math.min(directory.size, LIMIT));
    expect(v.getUint32(end + 16, true)).toBe(Math.min(directory.offset, LIMIT));
    expect(v.getUint16(end + 20, true)).toBe(0);
  });
});

describe('local header', () => {
  it('holds the stamp and the name, and zeros where the descriptor carries the values', () => {
    const at = new Date(2026, 11, 15, 10, 30, 17);
    const header = localHeader(name, dosStamp(at));
    const v = view(header);
    expect(header.length).toBe(30 + name.length);
    expect(v.getUint32(0, true)).toBe(0x04034b50);
    expect([v.getUint16(4, true), v.getUint16(6, true), v.getUint16(8, true)]).toEqual([45, 0x0808, 0]);
    expect([v.getUint16(10, true), v.getUint16(12, true)]).toEqual([8 + 30 * 32 + 10 * 2048, 15 + 12 * 32 + 46 * 512]);
    expect([v.getUint32(14, true), v.getUint32(18, true), v.getUint32(22, true)]).toEqual([0, 0, 0]);
    expect([v.getUint16(26, true), v.getUint16(28, true)]).toEqual([name.length, 0]);
    expect(header.subarray(30)).toEqual(name);
  });
});
