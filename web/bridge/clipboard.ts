import { blobToDataUrl } from './data-url';
import { downloadBlob, type DownloadBlob } from './download';

export type CopyOutcome = 'copied' | 'downloaded';

/** Copies the blob's data URL as text; where the clipboard refuses, downloads the same text instead. */
export async function copyBase64(blob: Blob, download: DownloadBlob = downloadBlob): Promise<CopyOutcome> {
  const dataUrl = await blobToDataUrl(blob);
  try {
    await navigator.clipboard.writeText(dataUrl);
    return 'copied';
  } catch {
    download(new Blob([dataUrl], { type: 'text/plain' }), `base64-${Date.now()}.txt`);
    return 'downloaded';
  }
}
