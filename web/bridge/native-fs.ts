// The file-system and path commands the folder import and save send, one awaited call each.
import { invoke } from './native-invoke';

export interface NativeDirEntry {
  name: string;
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

/** The whole file; the shell answers raw bytes or, equally, a list of byte values. */
export async function readFile(path: string): Promise<Uint8Array<ArrayBuffer>> {
  const answer = await invoke('plugin:fs|read_file', { path });
  if (answer instanceof Uint8Array) {
    return answer.buffer instanceof ArrayBuffer
      ? new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength)
      : answer.slice();
  }
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw new Error('unexpected read_file answer');
}

/** Creates the file or replaces its whole content. */
export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  await invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path) } });
}
