import type { ProcessResult } from '../engine/types';
import { openNativeDialog } from './native-host';
import { joinPath, writeFile } from './native-fs';

/**
 * Writes each result's encoded image under its name into a chosen folder, one after another
 * (icon files are not written). Returns the folder, or null when the dialog is cancelled.
 */
export async function saveResultsToFolder(results: readonly ProcessResult[]): Promise<string | null> {
  const folder = await openNativeDialog({ directory: true, multiple: false, title: '选择保存位置' });
  if (typeof folder !== 'string') return null;
  for (const result of results) {
    await writeFile(await joinPath(folder, result.name), result.blob);
  }
  return folder;
}
