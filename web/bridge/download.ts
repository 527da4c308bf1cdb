/** How long a download's object URL stays valid; the web view has taken the bytes by then. */
const DOWNLOAD_URL_LIFETIME_MS = 1000;

/** Hands the blob to the web view as a download under `fileName`. */
export function downloadBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
}

/** A way to start a download: this one, or one that also notes what it started. */
export type DownloadBlob = typeof downloadBlob;
