// Streams a stored ZIP archive in one pass: each entry's bytes pass straight through,
// and only the central directory records wait for the end.
import { updateCrc32 } from './crc32';
import { dosStamp } from './dos-time';
import { readChunks, type ByteChunk } from './stream-chunks';
import { centralRecord, dataDescriptor, endRecords, entrySpan, isZip64Size, localHeader } from './zip-layout';

export interface ZipEntry {
  name: string;
  /** Opened when the writer reaches the entry, read once. */
  open: () => ReadableStream<ByteChunk>;
}

/** The name length field holds 16 bits; a longer name would corrupt the archive. */
const MAX_NAME_BYTES = 0xffff;

async function* archiveChunks(entries: readonly ZipEntry[], clock: () => Date): AsyncGenerator<ByteChunk> {
  const encoder = new TextEncoder();
  const central: ByteChunk[] = [];
  let offset = 0;
  let anyZip64Entry = false;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    if (name.length > MAX_NAME_BYTES) throw new Error('文件名过长,无法写入 ZIP');
    const stamp = dosStamp(clock());
    yield localHeader(name, stamp);
    let crc = 0;
    let size = 0;
    for await (const chunk of readChunks(entry.open())) {
      crc = updateCrc32(crc, chunk);
      size += chunk.length;
      yield chunk;
    }
    yield dataDescriptor(crc, size);
    central.push(centralRecord({ name, stamp, crc, size, offset }));
    anyZip64Entry ||= isZip64Size(size);
    offset += entrySpan(name.length, size);
  }
  let size = 0;
  for (const piece of central) {
    size += piece.length;
    yield piece;
  }
  yield endRecords({ entries: central.length, size, offset, anyZip64Entry });
}

/** The archive of `entries` in their order; `clock` gives each entry's modification time as it is taken up. */
export function zipStream(entries: readonly ZipEntry[], clock: () => Date = () => new Date()): ReadableStream<ByteChunk> {
  const chunks = archiveChunks(entries, clock);
  return new ReadableStream<ByteChunk>({
    async pull(controller) {
      const next = await chunks.next();
      if (next.done) controller.close();
      else controller.enqueue(next.value);
    },
    async cancel() {
      await chunks.return(undefined);
    },
  });
}
