// The folder import and save-all actions as outcomes: failures are not shown to the user, so
// each action ends where it failed and says only what the caller may change.
import type { ProcessResult } from '../engine/types';
import { importFolder } from './folder-import';
import { saveResultsToFolder } from './folder-save';

/** The imported files; none after a cancelled dialog or a failure (nothing read before it counts). */
export async function importFolderFiles(): Promise<File[]> {
  try {
    return await importFolder();
  } catch {
    return [];
  }
}

/** `saved` with the chosen folder, or null for a cancelled dialog; `failed` keeps the last saved-to line. */
export type SaveOutcome = { kind: 'saved'; folder: string | null } | { kind: 'failed' };

export async function saveAllResults(results: readonly ProcessResult[]): Promise<SaveOutcome> {
  try {
    return { kind: 'saved', folder: await saveResultsToFolder(results) };
  } catch {
    // A failed save keeps the files written before it.
    return { kind: 'failed' };
  }
}
