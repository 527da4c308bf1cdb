// The byte records of a stored ZIP archive with data descriptors, and the choice of
// ZIP64 fields. Pure: the streaming writer feeds them names, stamps, CRCs and sizes.
import type { DosStamp } from './dos-time';
import type { ByteChunk } from './stream-chunks';

/** Sizes and offsets from this value on no longer fit the 32-bit fields. */
export const ZIP64_LIMIT = 0xffffffff;

const VERSION_NEEDED = 45;
const VERSION_MADE_BY = 0x032d; // Unix host, format version 4.5
const FLAGS = 0x0808; // data descriptor follows, name is UTF-8
const STORED = 0;
const UNIX_MODE_RW_RW_R = 0x81b40000; // 0o100664 in the upper half
const LOCAL_HEADER = 30;
const CENTRAL_RECORD = 46;

/** One written entry as the central directory records it. */
export interface CentralEntry {
  name: Uint8Array;
  stamp: DosStamp;
  crc: number;
  size: number;
  offset: number;
}

function record(length: number): { bytes: ByteChunk; view: DataView } {
  const bytes = new Uint8Array(length);
  return { bytes, view: new DataView(bytes.buffer) };
}

function setU64(view: DataView, at: number, value: number): void {
  view.setUint32(at, value % 0x100000000, true);
  view.setUint32(at + 4, Math.floor(value / 0x100000000), true);
}

export function isZip64Size(size: number): boolean {
  return size >= ZIP64_LIMIT;
}

/** Bytes of the ZIP64 extra field in an entry's central record: sizes and offset, offset only, or none. */
export function zip64ExtraLength(size: number, offset: number): 0 | 12 | 28 {
  if (isZip64Size(size)) return 28;
  return offset >= ZIP64_LIMIT ? 12 : 0;
}

/** Bytes one entry adds before the central directory: header, name, data and descriptor. */
export function entrySpan(nameLength: number, size: number): number {
  return LOCAL_HEADER + nameLength + size + (isZip64Size(size) ? 24 : 16);
}

/** Local file header and name; CRC and sizes follow in the data descriptor. */
export function localHeader(name: Uint8Array, stamp: DosStamp): ByteChunk {
  const { bytes, view } = record(LOCAL_HEADER + name.length);
  view.setUint32(0, 0x04034b50, true);
  view.setUint16(4, VERSION_NEEDED, true);
  view.setUint16(6, FLAGS, true);
  view.setUint16(8, STORED, true);
  view.setUint16(10, stamp.time, true);
  view.setUint16(12, stamp.date, true);
  view.setUint16(26, name.length, true);
  bytes.set(name, LOCAL_HEADER);
  return bytes;
}

export function dataDescriptor(crc: number, size: number): ByteChunk {
  const wide = isZip64Size(size);
  const { bytes, view } = record(wide ? 24 : 16);
  view.setUint32(0, 0x08074b50, true);
  view.setUint32(4, crc, true);
  if (wide) {
    setU64(view, 8, size);
    setU64(view, 16, size);
  } else {
    view.setUint32(8, size, true);
    view.setUint32(12, size, true);
  }
  return bytes;
}

/** Central directory record, name and ZIP64 extra field where the entry needs one. */
export function centralRecord(entry: CentralEntry): ByteChunk {
  const { name, stamp, crc, size, offset } = entry;
  const extra = zip64ExtraLength(size, offset);
  const { bytes, view } = record(CENTRAL_RECORD + name.length + extra);
  view.setUint32(0, 0x02014b50, true);
  view.setUint16(4, VERSION_MADE_BY, true);
  view.setUint16(6, VERSION_NEEDED, true);
  view.setUint16(8, FLAGS, true);
  view.setUint16(10, STORED, true);
  view.setUint16(12, stamp.time, true);
  view.setUint16(14, stamp.date, true);
  view.setUint32(16, crc, true);
  view.setUint32(20, Math.min(size, ZIP64_LIMIT), true);
  view.setUint32(24, Math.min(size, ZIP64_LIMIT), true);
  view.setUint16(28, name.length, true);
  view.setUint16(30, extra, true);
  view.setUint32(38, UNIX_MODE_RW_RW_R, true);
  view.setUint32(42, Math.min(offset, ZIP64_LIMIT), true);
  bytes.set(name, CENTRAL_RECORD);
  if (extra !== 0) {
    const at = CENTRAL_RECORD + name.length;
    view.setUint16(at, 0x0001, true);
    view.setUint16(at + 2, extra - 4, true);
    if (extra === 28) {
      setU64(view, at + 4, size);
      setU64(view, at + 12, size);
    }
    setU64(view, at + extra - 8, offset);
  }
  return bytes;
}

export interface DirectorySummary {
  entries: number;
  size: number;
  offset: number;
  anyZip64Entry: boolean;
}

/** The end record's 16-bit entry counts hold at most this; from it on, readers look for ZIP64 records. */
const COUNT_LIMIT = 0xffff;

/** Whenever a field of the end record would be full, ZIP64 end records carry the true values. */
function needsZip64End(directory: DirectorySummary): boolean {
  return (
    directory.anyZip64Entry ||
    directory.entries >= COUNT_LIMIT ||
    directory.size >= ZIP64_LIMIT ||
    directory.offset >= ZIP64_LIMIT
  );
}

/** What follows the central directory: the ZIP64 end record and locator where needed, then the end record. */
export function endRecords(directory: DirectorySummary): ByteChunk {
  const zip64 = needsZip64End(directory);
  const { bytes, view } = record(zip64 ? 56 + 20 + 22 : 22);
  let at = 0;
  if (zip64) {
    view.setUint32(0, 0x06064b50, true);
    setU64(view, 4, 44);
    view.setUint16(12, VERSION_MADE_BY, true);
    view.setUint16(14, VERSION_NEEDED, true);
    setU64(view, 24, directory.entries);
    setU64(view, 32, directory.entries);
    setU64(view, 40, directory.size);
    setU64(view, 48, directory.offset);
    view.setUint32(56, 0x07064b50, true);
    setU64(view, 64, directory.offset + directory.size);
    view.setUint32(72, 1, true);
    at = 76;
  }
  view.setUint32(at, 0x06054b50, true);
  view.setUint16(at + 8, Math.min(directory.entries, COUNT_LIMIT), true);
  view.setUint16(at + 10, Math.min(directory.entries, COUNT_LIMIT), true);
  view.setUint32(at + 12, Math.min(directory.size, ZIP64_LIMIT), true);
  view.setUint32(at + 16, Math.min(directory.offset, ZIP64_LIMIT), true);
  return bytes;
}
