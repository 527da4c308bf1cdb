/** Bytes backed by a plain ArrayBuffer, as streams and blobs hand them out. */
export type ByteChunk = Uint8Array<ArrayBuffer>;

/**
 * The chunks of a byte stream, in order. A consumer that stops early cancels the
 * stream, so its source is not left open.
 */
export async function* readChunks(stream: ReadableStream<ByteChunk>): AsyncGenerator<ByteChunk> {
  const reader = stream.getReader();
  let finished = false;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      yield value;
    }
    finished = true;
  } finally {
    if (!finished) await reader.cancel().catch(() => undefined);
    reader.releaseLock();
  }
}
