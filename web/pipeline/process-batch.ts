import { listSource, type BatchSource } from './batch-source';
import { workerLimit, workersSupported } from './capabilities';
import type { InputFile } from './process-file';
import { processSequential } from './process-sequential';
import { processSourceWithWorkers } from './process-with-workers';
import type { BatchOptions, BatchReport, ProgressCallback } from './types';

/** The only way into the pipeline; never fails for a bad file. */
export function processBatch(files: readonly InputFile[], options: BatchOptions, onProgress?: ProgressCallback): Promise<BatchReport> {
  return processBatchSource(listSource(files, options), onProgress);
}

/** The same for a run list whose files may still be arriving, each run as soon as it comes. */
export function processBatchSource(source: BatchSource, onProgress?: ProgressCallback): Promise<BatchReport> {
  if (workersSupported()) return processSourceWithWorkers(source, onProgress, workerLimit());
  return processSequential(source, onProgress);
}
