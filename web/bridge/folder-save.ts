import { singleFileName } from '../engine/naming';
import type { ProcessResult } from '../engine/types';
import { openNativeDialog } from './native-host';
import { joinPath, writeFile } from './native-fs';

/** Whether `name` stands for one entry of a folder, by the same rule that the engine names by. */
export function isSingleFileName(name: string): boolean {
  return singleFileName(name) === name;
}

/**
 * Writes each result's encoded image under its name into a chosen folder, one after another
 * (icon files are not written). Returns the folder, or null when the dialog is cancelled. A result
 * whose name is not one file name ends the save with an error before anything is written for it.
 */
export async function saveResultsToFolder(results: readonly ProcessResult[]): Promise<string | null> {
  const folder = await openNativeDialog({ directory: true, multiple: false, title: '选择保存位置' });
  if (typeof folder !== 'string') return null;
  for (const result of results) {
    // A name like "../x.png" would land outside the chosen folder: the save ends there instead.
    if (!isSingleFileName(result.name)) throw new Error(`not a file name: ${result.name}`);
    await writeFile(await joinPath(folder, result.name), result.blob);
  }
  return folder;
}
