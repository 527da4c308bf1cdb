import { openNativeDialog } from './native-host';
import { joinPath, readDir, readFile } from './native-fs';
import { fileExtension, importExtensions, mimeForExtension } from './import-types';

/**
 * Walks `folder` depth first in listing order and returns `files` followed by every image found:
 * a subfolder's files stand where the subfolder stands. Links are never followed, and only regular
 * files are read.
 */
export async function collectFolderImages(folder: string, files: readonly File[]): Promise<File[]> {
  let collected = [...files];
  for (const entry of await readDir(folder)) {
    const path = await joinPath(folder, entry.name);
    if (entry.isDirectory) {
      collected = await collectFolderImages(path, collected);
      continue;
    }
    // Only regular files are read: a link, a pipe or a device is skipped.
    if (!entry.isFile) continue;
    const extension = fileExtension(entry.name);
    if (!importExtensions.includes(extension)) continue;
    const bytes = await readFile(path);
    collected = [...collected, new File([bytes], entry.name, { type: mimeForExtension(extension) })];
  }
  return collected;
}

/** Every image file of a chosen folder and its subfolders; empty when the dialog is cancelled. */
export async function importFolder(): Promise<File[]> {
  const folder = await openNativeDialog({ directory: true, multiple: false, title: '选择图片文件夹' });
  if (typeof folder !== 'string') return [];
  return collectFolderImages(folder, []);
}
