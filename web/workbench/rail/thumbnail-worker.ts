/// <reference lib="webworker" />
// The thumbnail worker's side. The page starts the page's own script as a worker with this name,
// so the photo is decoded and shrunk off the page's thread, and only a small PNG comes back, as
// a data URL: an object URL would cost the page a blocking round trip to the browser each.
import { decodeImage } from '../../engine/decode';
import { thumbnailSize } from './thumbnail-size';

export const THUMBNAIL_WORKER_NAME = 'thumbnails';

export interface ThumbnailRequest {
  id: number;
  file: Blob;
  /** The length of the thumbnail's shorter side, in device pixels. */
  boxPx: number;
}

export type ThumbnailReply = { id: number; ok: true; url: string } | { id: number; ok: false; error: string };

async function makeThumbnail(file: Blob, boxPx: number): Promise<string> {
  const bitmap = await decodeImage(file);
  try {
    const size = thumbnailSize(bitmap, boxPx);
    const canvas = new OffscreenCanvas(size.width, size.height);
    const context = canvas.getContext('2d');
    if (context === null) throw new Error('no 2D context');
    context.imageSmoothingQuality = 'high';
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    return new FileReaderSync().readAsDataURL(await canvas.convertToBlob({ type: 'image/png' }));
  } finally {
    bitmap.close();
  }
}

function serveThumbnails(scope: DedicatedWorkerGlobalScope): void {
  scope.onmessage = async (event: MessageEvent<ThumbnailRequest>) => {
    const { id, file, boxPx } = event.data;
    let reply: ThumbnailReply;
    try {
      reply = { id, ok: true, url: await makeThumbnail(file, boxPx) };
    } catch (error) {
      reply = { id, ok: false, error: error instanceof Error ? error.message : String(error) };
    }
    scope.postMessage(reply);
  };
}

// Runs wherever the page's script is evaluated; it acts only inside the thumbnail worker.
if (typeof document === 'undefined' && typeof WorkerGlobalScope !== 'undefined') {
  const scope = self as unknown as DedicatedWorkerGlobalScope;
  if (scope.name === THUMBNAIL_WORKER_NAME) serveThumbnails(scope);
}
