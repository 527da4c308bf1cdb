// The folder import and save-all actions as outcomes: each says only what the caller may change;
// an import tells what it skipped or that the chosen folder could not be listed, a save what it
// wrote and why any was not.
import type { ProcessResult } from '../engine/types';
import { importFolder, type FolderImport } from './folder-import';
import { saveResultsToFolder, type SaveSummary } from './folder-save';
import { failureText } from './write-failure';

/** The imported files and what was skipped; nothing after a cancelled or failed dialog. */
export async function importFolderFiles(): Promise<FolderImport> {
  try {
    return await importFolder();
  } catch {
    return { kind: 'imported', images: { files: [], skipped: null } };
  }
}

/**
 * `saved` with what the save did, or null for a cancelled dialog; `failed` with the error's text
 * when the save could not start (the dialog or the folder's first join failed).
 */
export type SaveOutcome = { kind: 'saved'; summary: SaveSummary | null } | { kind: 'failed'; message: string };

export async function saveAllResults(results: readonly ProcessResult[]): Promise<SaveOutcome> {
  try {
    return { kind: 'saved', summary: await saveResultsToFolder(results) };
  } catch (error) {
    return { kind: 'failed', message: failureText(error) };
  }
}
