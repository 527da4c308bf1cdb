import { distinctNames } from '../engine/naming';
import { listSource, type BatchSource } from './batch-source';
import { workerLimit, workersSupported } from './capabilities';
import type { InputFile } from './process-file';
import { processSequential } from './process-sequential';
import { processSourceWithWorkers } from './process-with-workers';
import type { BatchOptions, PlacedReport, ProgressCallback } from './types';

/** The only way into the pipeline; never fails for a bad file. */
export function processBatch(files: readonly InputFile[], options: BatchOptions, onProgress?: ProgressCallback): Promise<PlacedReport> {
  return processBatchSource(listSource(files, options), onProgress);
}

/**
 * The same for a run list whose files may still be arriving, each run as soon as it comes. Each
 * result leaves with a name no other result of the report has, so a saved folder, a ZIP and the
 * downloads keep every output.
 */
export async function processBatchSource(source: BatchSource, onProgress?: ProgressCallback): Promise<PlacedReport> {
  const report = workersSupported()
    ? await processSourceWithWorkers(source, onProgress, workerLimit())
    : await processSequential(source, onProgress);
  const names = distinctNames(report.results.map((result) => result.name));
  return { ...report, results: report.results.map((result, index) => (result.name === names[index] ? result : { ...result, name: names[index] })) };
}
