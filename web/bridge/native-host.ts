import { invoke, nativeBridge } from './native-invoke';

/** True when the page runs inside the desktop shell, whose bridge lets it send commands. */
export function isNativeHost(): boolean {
  return nativeBridge() !== undefined;
}

export interface NativeDialogOptions {
  directory: boolean;
  multiple: boolean;
  title: string;
}

/** The system's chooser; the answer comes back unchanged (a path, or null when cancelled). */
export function openNativeDialog(options: NativeDialogOptions): Promise<unknown> {
  return invoke('plugin:dialog|open', { options });
}
