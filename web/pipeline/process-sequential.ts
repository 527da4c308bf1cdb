import type { ProcessResult } from '../engine/types';
import { errorText } from './error-text';
import type { BatchSource } from './batch-source';
import { processFile } from './process-file';
import type { BatchError, PlacedReport, ProgressCallback } from './types';

/** The pipeline on the page's own thread, one file after another, each as soon as it comes. */
export async function processSequential(source: BatchSource, onProgress?: ProgressCallback): Promise<PlacedReport> {
  const results: ProcessResult[] = [];
  const positions: number[] = [];
  const errors: BatchError[] = [];
  let finished = 0;
  for (let entry = await source.take(); entry !== undefined; entry = await source.take()) {
    try {
      results.push(await processFile(entry.file, entry.options, entry.position));
      positions.push(entry.position);
    } catch (error) {
      errors.push({ name: entry.file.name, message: errorText(error) });
    }
    finished += 1;
    onProgress?.(finished, source.size(), entry.file.name);
  }
  return { results, positions, errors };
}
