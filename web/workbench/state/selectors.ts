import type { ProcessResult } from '../../engine/types';
import type { FileEdit, RunReport } from '../../pipeline/types';
import type { RootState } from './types';

export function selectedFile(state: RootState): File | undefined {
  return state.selectedIndex === null ? undefined : state.files[state.selectedIndex];
}

/** The result of this very file of the queue: two files of one name are two files. */
export function resultForFile(report: RunReport | null, file: File | undefined): ProcessResult | undefined {
  if (report === null || file === undefined) return undefined;
  const index = report.sourceFiles.indexOf(file);
  return index < 0 ? undefined : report.results[index];
}

export function selectedEdit(state: RootState): FileEdit | undefined {
  return state.selectedIndex === null ? undefined : state.edits.get(state.selectedIndex);
}

export function canStitch(state: RootState): boolean {
  return state.files.length >= 2;
}

export const mosaicRegionCount = (edit: FileEdit | undefined): number => edit?.mosaic?.regions.length ?? 0;

export function hasFileEdits(edit: FileEdit | undefined): boolean {
  return edit?.crop !== undefined || mosaicRegionCount(edit) > 0 || edit?.watermark !== undefined;
}
