// A stored ZIP archive as one Blob whose large entries are their own Blobs: the engine keeps such
// a Blob as references, so their bytes are never copied. Reading a Blob costs the engine a round
// trip per part, though, so small entries are copied in with the records around them, up to a
// fixed budget. Each entry's CRC comes from one streaming read of all the entries.
import { dosStamp } from './dos-time';
import { readEntries } from './entry-reads';
import type { ByteChunk } from './stream-chunks';
import { centralRecord, dataDescriptor, endRecords, entrySpan, isZip64Size, localHeader } from './zip-layout';

export interface ZipEntry {
  name: string;
  bytes: Blob;
}

/** The name length field holds 16 bits; a longer name would corrupt the archive. */
const MAX_NAME_BYTES = 0xffff;
/** Entries below this size are copied, while the copies stay within the budget. */
const COPY_BELOW = 64 * 1024;
const COPY_BUDGET = 128 * 1024 * 1024;
/** Copied bytes go into the archive in parts of about this size. */
const PART_BYTES = 4 * 1024 * 1024;

/** Which entries are copied: small ones, in order, until the budget is spent. */
function copiedEntries(entries: readonly ZipEntry[]): boolean[] {
  let budget = COPY_BUDGET;
  return entries.map(({ bytes }) => {
    const copied = bytes.size < COPY_BELOW && bytes.size <= budget;
    if (copied) budget -= bytes.size;
    return copied;
  });
}

function joined(pieces: readonly ByteChunk[], length: number): ByteChunk {
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

/** The archive's parts in order: runs of new and copied bytes joined, referenced Blobs between them. */
function partsCollector() {
  const parts: BlobPart[] = [];
  let run: ByteChunk[] = [];
  let runLength = 0;
  const close = () => {
    if (runLength > 0) parts.push(joined(run, runLength));
    run = [];
    runLength = 0;
  };
  return {
    bytes(piece: ByteChunk) {
      run.push(piece);
      runLength += piece.length;
      if (runLength >= PART_BYTES) close();
    },
    blob(blob: Blob) {
      close();
      parts.push(blob);
    },
    done(): BlobPart[] {
      close();
      return parts;
    },
  };
}

/** The archive of `entries` in their order as Blob parts; `clock` gives each entry's modification time as it is taken up. */
export async function archiveParts(entries: readonly ZipEntry[], clock: () => Date): Promise<BlobPart[]> {
  const encoder = new TextEncoder();
  const names = entries.map((entry) => encoder.encode(entry.name));
  if (names.some((name) => name.length > MAX_NAME_BYTES)) throw new Error('文件名过长,无法写入 ZIP');
  const copied = copiedEntries(entries);
  const reads = readEntries(
    entries.map((entry) => entry.bytes),
    (index) => copied[index],
  );
  const parts = partsCollector();
  const central: ByteChunk[] = [];
  let offset = 0;
  let anyZip64Entry = false;
  for (const [i, entry] of entries.entries()) {
    const name = names[i];
    const stamp = dosStamp(clock());
    const read = await reads.next();
    if (read.done === true) throw new Error('读取数据失败');
    const { crc, kept } = read.value;
    const size = entry.bytes.size;
    parts.bytes(localHeader(name, stamp));
    if (kept === null) parts.blob(entry.bytes);
    else kept.forEach(parts.bytes);
    parts.bytes(dataDescriptor(crc, size));
    central.push(centralRecord({ name, stamp, crc, size, offset }));
    anyZip64Entry ||= isZip64Size(size);
    offset += entrySpan(name.length, size);
  }
  const size = central.reduce((total, piece) => total + piece.length, 0);
  central.forEach(parts.bytes);
  parts.bytes(endRecords({ entries: central.length, size, offset, anyZip64Entry }));
  return parts.done();
}

/** The archive of `entries` as one Blob of `type`. */
export async function zipBlob(entries: readonly ZipEntry[], type: string, clock: () => Date = () => new Date()): Promise<Blob> {
  return new Blob(await archiveParts(entries, clock), { type });
}
