import { splitFileName } from '../engine/naming';
import type { ProcessResult } from '../engine/types';
import { downloadBlob, type DownloadBlob } from './download';

/** photo.webp → photo.ico; a name without an extension keeps all of itself. */
export function icoFileName(name: string): string {
  return `${splitFileName(name).stem}.ico`;
}

export function downloadIco(result: ProcessResult, download: DownloadBlob = downloadBlob): void {
  if (result.ico !== undefined) download(result.ico, icoFileName(result.name));
}
