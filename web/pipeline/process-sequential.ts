import type { ProcessResult } from '../engine/types';
import { errorText } from './error-text';
import { optionsForIndex } from './options-for-index';
import { processFile, type InputFile } from './process-file';
import type { BatchError, BatchOptions, BatchReport, ProgressCallback } from './types';

/** The pipeline on the page's own thread, one file after another. */
export async function processSequential(
  files: readonly InputFile[],
  options: BatchOptions,
  onProgress?: ProgressCallback,
): Promise<BatchReport> {
  const results: ProcessResult[] = [];
  const errors: BatchError[] = [];
  for (const [index, file] of files.entries()) {
    try {
      results.push(await processFile(file, optionsForIndex(options, index), index));
    } catch (error) {
      errors.push({ name: file.name, message: errorText(error) });
    }
    onProgress?.(index + 1, files.length, file.name);
  }
  return { results, errors };
}
