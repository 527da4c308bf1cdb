// The folder import and save-all actions as outcomes: each says only what the caller may change;
// an import tells what it skipped or that the chosen folder could not be listed, a failed save why.
import type { ProcessResult } from '../engine/types';
import { importFolder } from './folder-import';
import type { FolderImport } from './folder-import';
import { saveResultsToFolder } from './folder-save';

/** The imported files and what was skipped; nothing after a cancelled or failed dialog. */
export async function importFolderFiles(): Promise<FolderImport> {
  try {
    return await importFolder();
  } catch {
    return { kind: 'imported', images: { files: [], skipped: null } };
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
