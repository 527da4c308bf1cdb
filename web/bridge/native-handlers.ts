// The folder import and save-all actions as outcomes: each action ends where it failed and says
// only what the caller may change; a save says what it wrote and why any was not.
import type { ProcessResult } from '../engine/types';
import { importFolder } from './folder-import';
import { saveResultsToFolder, type SaveSummary } from './folder-save';
import { failureText } from './write-failure';

/** The imported files; none after a cancelled dialog or a failure (nothing read before it counts). */
export async function importFolderFiles(): Promise<File[]> {
  try {
    return await importFolder();
  } catch {
    return [];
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
