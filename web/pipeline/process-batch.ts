import { workerLimit, workersSupported } from './capabilities';
import type { InputFile } from './process-file';
import { processSequential } from './process-sequential';
import { processWithWorkers } from './process-with-workers';
import type { BatchOptions, BatchReport, ProgressCallback } from './types';

/** The only way into the pipeline; never fails for a bad file. */
export function processBatch(files: readonly InputFile[], options: BatchOptions, onProgress?: ProgressCallback): Promise<BatchReport> {
  if (workersSupported()) return processWithWorkers(files, options, onProgress, workerLimit());
  return processSequential(files, options, onProgress);
}
