/// <reference lib="webworker" />
// The HEIC converter module (libheif, LGPL-3.0, kept in this module alone). The page loads it
// on the first HEIC file; it then starts itself from its own URL as a module worker, so a
// large photo is decoded off the page's thread. Nothing here fetches: the wasm is inlined.
// It imports none of the page's own modules: the bundler would then load them from the page's
// entry chunk, which cannot run in a worker.
import libheif, { type LibheifModule } from 'libheif-js/libheif-wasm/libheif-bundle.mjs';

interface ConvertRequest {
  id: number;
  file: Blob;
}

type ConvertReply = { id: number; ok: true; png: Blob } | { id: number; ok: false; error: string };

const NOT_HEIC = '不是可读的 HEIC/HEIF 图片';
const DECODE_FAILED = 'HEIC 图像解码失败';
const WORKER_FAILED = 'HEIC 转换进程失败';

const insideWorker = typeof document === 'undefined' && typeof WorkerGlobalScope !== 'undefined';

// --- inside the converter's worker ---

let decoderModule: LibheifModule | undefined;

function decodeInto(image: { display(target: ImageData, done: (filled: ImageData | null) => void): void }, target: ImageData): Promise<void> {
  return new Promise((resolve, reject) => image.display(target, (filled) => (filled === null ? reject(new Error(DECODE_FAILED)) : resolve())));
}

async function decodeToPng(file: Blob): Promise<Blob> {
  decoderModule ??= libheif();
  const lib = decoderModule;
  const decoder = new lib.HeifDecoder();
  const images = decoder.decode(new Uint8Array(await file.arrayBuffer()));
  try {
    const image = images.find((candidate) => candidate.is_primary()) ?? images[0];
    if (image === undefined) throw new Error(NOT_HEIC);
    const canvas = new OffscreenCanvas(image.get_width(), image.get_height());
    const context = canvas.getContext('2d');
    if (context === null) throw new Error('无法创建 Canvas 2D 上下文');
    const pixels = context.createImageData(canvas.width, canvas.height);
    // libheif hands out straight RGBA, alpha included when the photo has it.
    await decodeInto(image, pixels);
    context.putImageData(pixels, 0, 0);
    return await canvas.convertToBlob({ type: 'image/png' });
  } finally {
    for (const image of images) image.free();
    if (decoder.decoder !== null) lib.heif_context_free(decoder.decoder);
  }
}

function serveConversions(): void {
  const scope = self as unknown as DedicatedWorkerGlobalScope;
  scope.onmessage = async (event: MessageEvent<ConvertRequest>) => {
    const { id, file } = event.data;
    let reply: ConvertReply;
    try {
      reply = { id, ok: true, png: await decodeToPng(file) };
    } catch (error) {
      reply = { id, ok: false, error: error instanceof Error ? error.message : String(error) };
    }
    scope.postMessage(reply);
  };
}

// --- on the page ---

interface Pending {
  resolve(png: Blob): void;
  reject(error: Error): void;
}

let converterWorker: Worker | undefined;
const pending = new Map<number, Pending>();
let nextId = 0;

function startConverterWorker(): Worker {
  const worker = new Worker(import.meta.url, { type: 'module' });
  worker.onmessage = (event: MessageEvent<ConvertReply>) => {
    const reply = event.data;
    const waiting = pending.get(reply.id);
    if (waiting === undefined) return;
    pending.delete(reply.id);
    if (reply.ok) waiting.resolve(reply.png);
    else waiting.reject(new Error(reply.error));
  };
  worker.onerror = (event) => {
    // A broken worker fails what it holds; the next conversion starts a fresh one.
    event.preventDefault();
    worker.terminate();
    if (converterWorker === worker) converterWorker = undefined;
    const failed = [...pending.values()];
    pending.clear();
    for (const waiting of failed) waiting.reject(new Error(event.message ? `${WORKER_FAILED}:${event.message}` : WORKER_FAILED));
  };
  return worker;
}

/** Converts one HEIC or HEIF photo to PNG bytes in the converter's own worker, kept once started. */
export function heicToPng(file: Blob): Promise<Blob> {
  converterWorker ??= startConverterWorker();
  const worker = converterWorker;
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, file } satisfies ConvertRequest);
  });
}

if (insideWorker) serveConversions();
