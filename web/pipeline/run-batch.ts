import type { ProcessOptions } from '../engine/types';
import { convertHeicFile, isHeicFile } from './heic';
import { processBatch } from './process-batch';
import type { BatchError, BatchReport, FileEdit, ProgressState, Translate } from './types';

/** What the run job reads from the workbench when the run button is pressed. */
export interface RunJobState {
  queue: readonly File[];
  options: ProcessOptions;
  /** Refinements by queue position. */
  edits: ReadonlyMap<number, FileEdit>;
  translate: Translate;
  batchRunning: boolean;
}

export interface RunJobSetters {
  setBatchRunning(running: boolean): void;
  setProgress(progress: ProgressState | null): void;
  setReport(report: BatchReport | null): void;
  setSavedPath(path: string | null): void;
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

interface RunEntry {
  file: File;
  position: number;
}

export async function runBatch(state: RunJobState, setters: RunJobSetters): Promise<void> {
  const { queue, options, edits } = state;
  if (queue.length === 0 || state.batchRunning) return;
  const heicMessage = state.translate('error.heic');
  setters.setBatchRunning(true);
  setters.setReport(null);
  setters.setSavedPath(null);
  setters.setProgress({ done: 0, total: queue.length, currentName: queue[0].name });
  try {
    const heicFailures: BatchError[] = [];
    const converted = await Promise.all(
      queue.map(async (file, position): Promise<RunEntry | undefined> => {
        if (!isHeicFile(file)) return { file, position };
        try {
          return { file: await convertHeicFile(file), position };
        } catch {
          // In the order the conversions fail; the converter's own reason is not shown.
          heicFailures.push({ name: file.name, message: heicMessage });
          return undefined;
        }
      }),
    );
    const runList = converted.filter((entry): entry is RunEntry => entry !== undefined);
    const report = await processBatch(
      runList.map((entry) => entry.file),
      runList.map((entry) => optionsWithEdit(options, edits.get(entry.position))),
      (done, total, currentName) => setters.setProgress({ done, total, currentName }),
    );
    setters.setReport({ results: report.results, errors: [...report.errors, ...heicFailures] });
  } finally {
    setters.setBatchRunning(false);
    setters.setProgress(null);
  }
}
