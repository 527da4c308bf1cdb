// The file-system and path commands the folder import and save send, one awaited call each.
import { invoke } from './native-invoke';

export interface NativeDirEntry {
  /** As shown: a byte of the name that is not UTF-8 reads as U+FFFD. */
  name: string;
  /** The folder joined with the name, in the form the file commands take back. */
  path: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export async function readDir(path: string): Promise<NativeDirEntry[]> {
  const answer = await invoke('plugin:fs|read_dir', { path });
  if (!Array.isArray(answer)) throw new Error('unexpected read_dir answer');
  return answer as NativeDirEntry[];
}

export async function joinPath(folder: string, name: string): Promise<string> {
  const answer = await invoke('plugin:path|join', { paths: [folder, name] });
  if (typeof answer !== 'string') throw new Error('unexpected join answer');
  return answer;
}

/** The whole file as a Blob, which keeps a large file out of the script's heap. */
export async function readFile(path: string): Promise<Blob> {
  const answer = await invoke('plugin:fs|read_file', { path });
  if (answer instanceof Blob) return answer;
  // A host that answers bytes inline: raw bytes or, equally, a list of byte values.
  if (answer instanceof Uint8Array || answer instanceof ArrayBuffer) return new Blob([answer as Uint8Array<ArrayBuffer>]);
  if (Array.isArray(answer)) return new Blob([Uint8Array.from(answer as number[])]);
  throw new Error('unexpected read_file answer');
}

/**
 * Creates the file, or fails with "File exists (EEXIST)" when any entry already has its name. The
 * part files a killed save left are removed only when `clearLeftovers`: by a save's first write,
 * as the shell lists the whole folder for them.
 */
export async function writeNewFile(path: string, bytes: Blob, clearLeftovers: boolean): Promise<void> {
  const options = clearLeftovers ? '{"createNew":true}' : '{"createNew":true,"clearLeftovers":false}';
  await invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path), options } });
}
