import type { ProcessResult } from '../engine/types';
import { downloadBlob, type DownloadBlob } from './download';
import { zipBlob } from './zip-writer';

/** One stored entry per result's encoded image, in list order; icon files stay out. */
export async function downloadResultsZip(results: readonly ProcessResult[], download: DownloadBlob = downloadBlob): Promise<void> {
  const archive = await zipBlob(
    results.map((result) => ({ name: result.name, bytes: result.blob })),
    'application/zip',
  );
  download(archive, `quorvane-${Date.now()}.zip`);
}
