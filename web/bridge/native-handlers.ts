// The folder import and save-all actions as outcomes: each action ends where it failed and says
// only what the caller may change; a failed save says why, for the user.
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

/** `saved` with the chosen folder, or null for a cancelled dialog; `failed` with the error's text. */
export type SaveOutcome = { kind: 'saved'; folder: string | null } | { kind: 'failed'; message: string };

/** The text of a failed call: the shell answers a failure with its error text alone. */
function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  return error instanceof Error ? error.message : String(error);
}

export async function saveAllResults(results: readonly ProcessResult[]): Promise<SaveOutcome> {
  try {
    return { kind: 'saved', folder: await saveResultsToFolder(results) };
  } catch (error) {
    // A failed save keeps the files written before it.
    return { kind: 'failed', message: failureText(error) };
  }
}
