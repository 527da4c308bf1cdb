import type { ProcessOptions } from '../engine/types';
import { convertHeicFile, isHeicFile } from './heic';
import { arrivingSource } from './batch-source';
import { processBatchSource } from './process-batch';
import type { BatchError, FileEdit, ProgressState, RunReport, Translate } from './types';

/** What a run works on: the queue, options and refinements as they were when it started. */
export interface RunJobInput {
  queue: readonly File[];
  options: ProcessOptions;
  /** Refinements by queue position. */
  edits: ReadonlyMap<number, FileEdit>;
  /** The translator of the language current at the start. */
  translate: Translate;
}

/** The batch options with one file's crop and mosaic, and its movable watermark in place of the batch one. */
export function optionsWithEdit(options: ProcessOptions, edit: FileEdit | undefined): ProcessOptions {
  const { crop: _crop, mosaic: _mosaic, watermark: batchWatermark, ...rest } = options;
  const watermark = edit?.watermark ?? batchWatermark;
  return {
    ...rest,
    ...(edit?.crop !== undefined && { crop: edit.crop }),
    ...(edit?.mosaic !== undefined && { mosaic: edit.mosaic }),
    ...(watermark !== undefined && { watermark }),
  };
}

/**
 * Converts the HEIC files and runs the batch, each file as soon as it and every file before it
 * are ready, so the workers start on the first converted photos while the later ones convert; a
 * failed conversion drops the file and becomes an error entry. `onProgress` hears each finished file.
 * Each result is tied to its queued file, so two files of one name keep their own results.
 */
export async function runBatch(input: RunJobInput, onProgress: (progress: ProgressState) => void): Promise<RunReport> {
  const { queue, options, edits } = input;
  const heicMessage = input.translate('error.heic');
  const heicFailures: BatchError[] = [];
  const arrivals = queue.map(async (file, position) => {
    // Refinements follow the queue position, so a converted HEIC file keeps its own.
    const entryOptions = optionsWithEdit(options, edits.get(position));
    if (!isHeicFile(file)) return { file, options: entryOptions };
    try {
      return { file: await convertHeicFile(file), options: entryOptions };
    } catch {
      // In the order the conversions fail; the converter's own reason is not shown.
      heicFailures.push({ name: file.name, message: heicMessage });
      return undefined;
    }
  });
  const report = await processBatchSource(arrivingSource(arrivals), (done, total, currentName) => onProgress({ done, total, currentName }));
  // The run list numbers only the files that arrived, as the source hands them out.
  const arrived = (await Promise.all(arrivals)).flatMap((entry, queuePosition) => (entry === undefined ? [] : [queue[queuePosition]]));
  return {
    results: report.results,
    errors: [...report.errors, ...heicFailures],
    sourceFiles: report.positions.map((position) => arrived[position]),
  };
}
