// The workbench root's handlers behind the folder-import and save-all buttons.
// Failures are not shown: the operation ends where it failed and the busy flag clears.
import type { ProcessResult } from '../engine/types';
import { importFolder } from './folder-import';
import { saveResultsToFolder } from './folder-save';

/** The native operation in flight, at most one at a time. */
export type NativeBusy = 'import' | 'save' | null;

export interface ImportClickState {
  nativeBusy: NativeBusy;
  setNativeBusy(busy: NativeBusy): void;
  addFiles(files: File[]): void;
}

export async function importFolderClick(state: ImportClickState): Promise<void> {
  if (state.nativeBusy) return;
  state.setNativeBusy('import');
  try {
    state.addFiles(await importFolder());
  } catch {
    // Nothing of a failed import reaches the queue.
  } finally {
    state.setNativeBusy(null);
  }
}

export interface SaveClickState {
  report: { readonly results: readonly ProcessResult[] } | null;
  nativeBusy: NativeBusy;
  setNativeBusy(busy: NativeBusy): void;
  setSavedPath(path: string | null): void;
}

export async function saveAllClick(state: SaveClickState): Promise<void> {
  if (!state.report || state.report.results.length === 0 || state.nativeBusy) return;
  state.setNativeBusy('save');
  try {
    state.setSavedPath(await saveResultsToFolder(state.report.results));
  } catch {
    // A failed save keeps the files written before it and leaves the saved-to line as it was.
  } finally {
    state.setNativeBusy(null);
  }
}
