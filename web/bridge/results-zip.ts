import type { ProcessResult } from '../engine/types';
import { downloadBlob } from './download';
import { collectBlob } from './stream-chunks';
import { zipStream } from './zip-writer';

/** One stored entry per result's encoded image, in list order; icon files stay out. */
export async function downloadResultsZip(results: readonly ProcessResult[]): Promise<void> {
  const entries = results.map((result) => ({ name: result.name, open: () => result.blob.stream() }));
  const archive = await collectBlob(zipStream(entries), 'application/zip');
  downloadBlob(archive, `quorvane-${Date.now()}.zip`);
}
