import type { CropRect, MosaicSpec, ProcessOptions, ProcessResult, WatermarkSpec } from '../engine/types';
import type { InputFile } from './process-file';

export interface WorkerRequest {
  id: number;
  index: number;
  file: InputFile;
  options: ProcessOptions;
  /** The worker reads the file's header and asks for room in the page's pixel budget before it decodes. */
  admission?: boolean;
}

export type WorkerReply = { id: number; ok: true; result: ProcessResult } | { id: number; ok: false; error: string };

/** From the worker: the pixels the request's file declares; it decodes once told they are admitted. */
export interface AdmissionAsk {
  id: number;
  admit: number;
}

/** From the page: the asked pixels are held in the budget until the request's reply. */
export interface Admitted {
  id: number;
  admitted: true;
}

export interface BatchError {
  name: string;
  message: string;
}

export interface BatchReport {
  results: ProcessResult[];
  errors: BatchError[];
}

/** A report that also gives each result's position in the run list, in step with `results`. */
export interface PlacedReport extends BatchReport {
  positions: number[];
}

/** A run's report with the queued file each result came from, in step with `results`. */
export interface RunReport extends BatchReport {
  sourceFiles: readonly File[];
}

export interface ProgressState {
  done: number;
  total: number;
  currentName: string;
}

/** Finished count so far, the list's length, and the name of the file just finished. */
export type ProgressCallback = (done: number, total: number, name: string) => void;

/** One record for every file, or one entry per file (a missing entry takes the last one). */
export type BatchOptions = ProcessOptions | readonly (ProcessOptions | null | undefined)[];

/** One queued file's refinements, kept by queue position. */
export interface FileEdit {
  crop?: CropRect;
  mosaic?: MosaicSpec;
  watermark?: WatermarkSpec;
}

/** The translator of the language current when a job starts. */
export type Translate = (key: string) => string;
