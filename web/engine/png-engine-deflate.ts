// zlib as the engine has it: CompressionStream's "deflate", at zlib's default level.
import { chunk } from './png-chunks';

/** Compressed bytes per IDAT chunk. */
const IDAT_BYTES = 1 << 20;

/**
 * The bands as one zlib stream, fed and drained as it goes so that only the compressed bytes
 * pile up; they come back as IDAT chunks.
 */
export async function engineDeflate(bands: Iterable<Uint8Array<ArrayBuffer>>): Promise<Uint8Array<ArrayBuffer>[]> {
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  const drained = (async () => {
    const reader = stream.readable.getReader();
    let pending = new Uint8Array(IDAT_BYTES);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      for (let from = 0; from < value.length; ) {
        const taken = Math.min(value.length - from, IDAT_BYTES - at);
        pending.set(value.subarray(from, from + taken), at);
        at += taken;
        from += taken;
        if (at === IDAT_BYTES) {
          chunks.push(chunk('IDAT', pending));
          pending = new Uint8Array(IDAT_BYTES);
          at = 0;
        }
      }
    }
    if (at > 0 || chunks.length === 0) chunks.push(chunk('IDAT', pending.subarray(0, at)));
  })();
  try {
    // Each write resolves once the engine has taken the bytes, so the band's buffer may be refilled.
    for (const band of bands) await writer.write(band);
    await writer.close();
  } catch (error) {
    writer.abort(error).catch(() => undefined);
    drained.catch(() => undefined);
    throw error;
  }
  await drained;
  return chunks;
}

