import { distinctNames, singleFileName } from '../engine/naming';
import type { ProcessResult } from '../engine/types';
import { openNativeDialog } from './native-host';
import { joinPath, readDir, writeNewFile } from './native-fs';
import { failureText, writeFailureReason, type WriteFailureReason } from './write-failure';

/** Whether `name` stands for one entry of a folder, by the same rule that the engine names by. */
export function isSingleFileName(name: string): boolean {
  return singleFileName(name) === name;
}

/** An output the save could not write, and why. */
export interface UnsavedOutput {
  name: string;
  reason: Exclude<WriteFailureReason, 'exists'>;
  message: string;
}

/** What one save did: `renamed` outputs took a free name beside a file that was there before. */
export interface SaveSummary {
  folder: string;
  total: number;
  saved: number;
  renamed: number;
  unsaved: readonly UnsavedOutput[];
}

// A name that keeps turning up taken (another program writing the same names) is given up on.
const maxClaims = 16;

/** The names in `folder`, or none when it cannot be listed: each write still refuses to replace. */
async function namesIn(folder: string): Promise<string[]> {
  try {
    return (await readDir(folder)).map((entry) => entry.name);
  } catch {
    return [];
  }
}

/**
 * The path of a name in `folder`, from one join: a single file name joins the same way whatever
 * it is, so only the folder's own part needs the shell's rule.
 */
async function pathsIn(folder: string): Promise<(name: string) => Promise<string>> {
  const probe = 'x';
  const joined = await joinPath(folder, probe);
  if (!joined.endsWith(probe)) return (name) => joinPath(folder, name);
  const prefix = joined.slice(0, -probe.length);
  return (name) => Promise.resolve(prefix + name);
}

type WriteOutcome = { name: string } | { failure: UnsavedOutput };

/**
 * Writes `blob` under `name`, or under the next free name when a file took it meanwhile (the
 * shell never replaces one); `taken` holds every name claimed so far and grows by those met.
 */
async function writeUnderFreeName(
  pathOf: (name: string) => Promise<string>,
  name: string,
  blob: Blob,
  taken: string[],
  clearLeftovers: boolean,
): Promise<WriteOutcome> {
  let candidate = name;
  for (let claim = 0; ; claim++) {
    try {
      await writeNewFile(await pathOf(candidate), blob, clearLeftovers);
      return { name: candidate };
    } catch (error) {
      const message = failureText(error);
      const reason = writeFailureReason(message);
      if (reason !== 'exists') return { failure: { name: candidate, reason, message } };
      if (claim + 1 === maxClaims) return { failure: { name: candidate, reason: 'other', message } };
      taken.push(candidate);
      candidate = distinctNames([candidate], taken)[0];
    }
  }
}

/**
 * Writes each result's encoded image into a chosen folder, one after another (icon files are not
 * written), and goes on past any it cannot write. A file that was in the folder before is never
 * replaced: that output takes the first free "stem (n).ext". Returns what the save did, or null
 * when the dialog is cancelled.
 */
export async function saveResultsToFolder(results: readonly ProcessResult[]): Promise<SaveSummary | null> {
  const folder = await openNativeDialog({ directory: true, multiple: false, title: '选择保存位置' });
  if (typeof folder !== 'string') return null;
  const present = await namesIn(folder);
  // Twins of the list are told apart already; only a name met in the folder counts as renamed.
  const ownNames = distinctNames(results.map((result) => result.name));
  const names = distinctNames(ownNames, present);
  const taken = [...present, ...names];
  const pathOf = await pathsIn(folder);
  const unsaved: UnsavedOutput[] = [];
  let renamed = 0;
  for (const [index, result] of results.entries()) {
    // A name like "../x.png" would land outside the chosen folder: that output is not written.
    if (!isSingleFileName(result.name)) {
      unsaved.push({ name: result.name, reason: 'nameRefused', message: `not a file name: ${result.name}` });
      continue;
    }
    // Until one write has cleared the folder of a killed save's part files, each write does.
    const outcome = await writeUnderFreeName(pathOf, names[index], result.blob, taken, index === unsaved.length);
    if ('failure' in outcome) unsaved.push(outcome.failure);
    else if (outcome.name !== ownNames[index]) renamed += 1;
  }
  return { folder, total: results.length, saved: results.length - unsaved.length, renamed, unsaved };
}
