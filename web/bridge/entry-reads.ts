// Reads a list of blobs once, as streams over runs of them: the engine's cost of a read is mostly
// per blob and per round trip, so one stream over thousands of small blobs costs far less than a
// read of each.
import { updateCrc32 } from '../engine/crc32';
import { readChunks, type ByteChunk } from './stream-chunks';

/** A run joined into one stream stays within these, so no joined Blob outgrows an engine's limit. */
const RUN_BLOBS = 4096;
const RUN_BYTES = 2 ** 30;

/** The blobs as consecutive runs, each read as one joined Blob. */
function runsOf(blobs: readonly Blob[]): Blob[] {
  const runs: Blob[] = [];
  let run: Blob[] = [];
  let bytes = 0;
  for (const blob of blobs) {
    if (run.length > 0 && (run.length === RUN_BLOBS || bytes + blob.size > RUN_BYTES)) {
      runs.push(new Blob(run));
      run = [];
      bytes = 0;
    }
    run.push(blob);
    bytes += blob.size;
  }
  if (run.length > 0) runs.push(new Blob(run));
  return runs;
}

/** The chunks of every run in turn. */
async function* chunksOf(runs: readonly Blob[]): AsyncGenerator<ByteChunk> {
  for (const run of runs) yield* readChunks(run.stream());
}

export interface EntryRead {
  crc: number;
  /** The entry's bytes, copied out of the stream, when the caller asked to keep them. */
  kept: ByteChunk[] | null;
}

const unreadable = () => new Error('读取数据失败');

/** Each blob's CRC-32 in turn, and its bytes where `keep` of its index says so. */
export async function* readEntries(blobs: readonly Blob[], keep: (index: number) => boolean): AsyncGenerator<EntryRead> {
  let index = 0;
  let left = blobs[0]?.size ?? 0;
  let crc = 0;
  let kept: ByteChunk[] | null = blobs.length > 0 && keep(0) ? [] : null;
  const finish = (): EntryRead => {
    const done = { crc, kept };
    index += 1;
    left = blobs[index]?.size ?? 0;
    crc = 0;
    kept = index < blobs.length && keep(index) ? [] : null;
    return done;
  };
  for await (const chunk of chunksOf(runsOf(blobs))) {
    let at = 0;
    while (at < chunk.length) {
      while (left === 0 && index < blobs.length) yield finish();
      if (index === blobs.length) throw unreadable();
      const n = Math.min(left, chunk.length - at);
      const piece = chunk.subarray(at, at + n);
      crc = updateCrc32(crc, piece);
      // A copy, so a kept piece does not hold the whole chunk it came in.
      kept?.push(piece.slice());
      at += n;
      left -= n;
    }
  }
  if (left !== 0) throw unreadable();
  while (index < blobs.length) yield finish();
}
