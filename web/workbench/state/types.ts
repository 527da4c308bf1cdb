import type { SaveSummary } from '../../bridge/folder-save';
import type { ProcessOptions } from '../../engine/types';
import type { BatchReport, FileEdit, ProgressState, RunReport } from '../../pipeline/types';

export type WorkbenchMode = 'batch' | 'single';

export type CanvasTool = 'compare' | 'crop' | 'mosaic' | 'watermark';

/** The native operation in flight, at most one at a time. */
export type NativeBusy = 'import' | 'save' | null;

/** What the last folder import could not take: items it skipped, or the chosen folder it could not list. */
export type ImportNote = { kind: 'skipped'; count: number; first: string } | { kind: 'unlisted'; folder: string };

/** Refinements by queue position; an entry exists only while it holds something. */
export type EditMap = ReadonlyMap<number, FileEdit>;

/** Every piece of workbench state; replaced whole on each event. */
export interface RootState {
  files: readonly File[];
  selectedIndex: number | null;
  options: ProcessOptions;
  edits: EditMap;
  mode: WorkbenchMode;
  tool: CanvasTool;
  progress: ProgressState | null;
  report: RunReport | null;
  stitchReport: BatchReport | null;
  batchRunning: boolean;
  stitching: boolean;
  /** The folder of the last save that wrote every output. */
  savedPath: string | null;
  /** What the last save did, until a cancelled save or the next run. */
  saveSummary: SaveSummary | null;
  /** Why the last save failed, until the next save or run starts. */
  saveError: string | null;
  nativeBusy: NativeBusy;
  /** Until the next import starts. */
  importNote: ImportNote | null;
}

/** A change to the selected file's refinements: each named member is replaced, undefined clears it. */
export type EditChange = { readonly [K in keyof FileEdit]?: FileEdit[K] | undefined };
