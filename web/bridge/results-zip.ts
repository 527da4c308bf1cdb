import type { ProcessResult } from '../engine/types';
import { downloadBlob } from './download';
import { zipBlob } from './zip-writer';

/** One stored entry per result's encoded image, in list order; icon files stay out. */
export async function downloadResultsZip(results: readonly ProcessResult[]): Promise<void> {
  const archive = await zipBlob(
    results.map((result) => ({ name: result.name, bytes: result.blob })),
    'application/zip',
  );
  downloadBlob(archive, `quorvane-${Date.now()}.zip`);
}
