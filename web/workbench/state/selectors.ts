import type { ProcessResult } from '../../engine/types';
import { heicPngName, isHeicFile } from '../../pipeline/heic';
import type { BatchReport, FileEdit } from '../../pipeline/types';
import type { RootState } from './types';

/** Results by `sourceName`; of two with one name the later wins. */
export function resultBySource(report: BatchReport | null): ReadonlyMap<string, ProcessResult> {
  return new Map((report?.results ?? []).map((result) => [result.sourceName, result]));
}

export function selectedFile(state: RootState): File | undefined {
  return state.selectedIndex === null ? undefined : state.files[state.selectedIndex];
}

/** A HEIC file's result carries its converted name, so that name is looked up as well. */
export function resultForFile(results: ReadonlyMap<string, ProcessResult>, file: File | undefined): ProcessResult | undefined {
  if (file === undefined) return undefined;
  return results.get(file.name) ?? (isHeicFile(file) ? results.get(heicPngName(file.name)) : undefined);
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
