import { openNativeDialog } from './native-host';
import { readDir, readFile } from './native-fs';
import type { NativeDirEntry } from './native-fs';
import { fileExtension, importExtensions, isHiddenName, mimeForExtension } from './import-types';
import { compareShownNames } from './name-order';

/** What a walk could not list or read: how many items, and the first by its path under the chosen folder. */
export interface SkippedItems {
  count: number;
  first: string;
}

/** The images found in walk order, and what was skipped (none when everything could be read). */
export interface FolderImages {
  files: File[];
  skipped: SkippedItems | null;
}

/** An import's end: the chosen folder's images, or that folder itself could not be listed. */
export type FolderImport = { kind: 'imported'; images: FolderImages } | { kind: 'unlisted'; folder: string };

// Filled in place by one walk only, so a tree of n files costs n appends, not n copies of the list.
interface WalkSink {
  readonly files: File[];
  skippedCount: number;
  firstSkipped: string | null;
}

function skip(sink: WalkSink, shownPath: string): void {
  sink.skippedCount += 1;
  sink.firstSkipped ??= shownPath;
}

/** The entries a file manager shows, in its order. */
function shownEntries(entries: readonly NativeDirEntry[]): NativeDirEntry[] {
  return entries.filter((entry) => !isHiddenName(entry.name)).sort((a, b) => compareShownNames(a.name, b.name));
}

async function walkEntries(entries: readonly NativeDirEntry[], shownFolder: string, sink: WalkSink): Promise<void> {
  for (const entry of shownEntries(entries)) {
    const shownPath = shownFolder === '' ? entry.name : `${shownFolder}/${entry.name}`;
    if (entry.isDirectory) {
      let inner: NativeDirEntry[];
      try {
        inner = await readDir(entry.path);
      } catch {
        skip(sink, shownPath);
        continue;
      }
      await walkEntries(inner, shownPath, sink);
      continue;
    }
    // Only regular files are read: a link, a pipe or a device is passed over.
    if (!entry.isFile) continue;
    const extension = fileExtension(entry.name);
    if (!importExtensions.includes(extension)) continue;
    try {
      const bytes = await readFile(entry.path);
      sink.files.push(new File([bytes], entry.name, { type: mimeForExtension(extension) }));
    } catch {
      skip(sink, shownPath);
    }
  }
}

/**
 * Walks `folder` depth first, each folder in the order a file manager shows it, and returns its
 * images: a subfolder's files stand where the subfolder stands. Hidden entries are neither walked
 * nor taken, links never followed, and only regular files read; a subfolder or file that cannot
 * be listed or read is skipped and counted. Only `folder` itself failing to list fails the walk.
 */
export async function collectFolderImages(folder: string): Promise<FolderImages> {
  const sink: WalkSink = { files: [], skippedCount: 0, firstSkipped: null };
  await walkEntries(await readDir(folder), '', sink);
  const skipped = sink.firstSkipped === null ? null : { count: sink.skippedCount, first: sink.firstSkipped };
  return { files: sink.files, skipped };
}

/** Every image file of a chosen folder and its subfolders; none when the dialog is cancelled. */
export async function importFolder(): Promise<FolderImport> {
  const folder = await openNativeDialog({ directory: true, multiple: false, title: '选择图片文件夹' });
  if (typeof folder !== 'string') return { kind: 'imported', images: { files: [], skipped: null } };
  try {
    return { kind: 'imported', images: await collectFolderImages(folder) };
  } catch {
    return { kind: 'unlisted', folder };
  }
}
