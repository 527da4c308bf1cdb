// The page's one way to send a command to the desktop shell.
//
// The shell's bridge script defines `window.velmoraNative` before any page script runs:
//   invoke(command, payload, options?) -> Promise of the answer
// `payload` is an argument record, or a Blob or Uint8Array that travels as the raw body (in parts,
// so a large file never becomes one message); `options.headers` carries text headers. The script
// adds the launch's key to every call. The promise rejects with the shell's error text; a raw-bytes
// answer arrives as a Blob.
//   onDownloadFailed(listener) -> unsubscribe
// tells the page of each download the engine gave up, as {file, reason}.

export type InvokePayload = Readonly<Record<string, unknown>> | Uint8Array | Blob;

export interface InvokeOptions {
  headers?: Readonly<Record<string, string>>;
}

export interface NativeBridge {
  os: string;
  invoke(command: string, payload?: InvokePayload, options?: InvokeOptions): Promise<unknown>;
  onDownloadFailed?(listener: (failure: unknown) => void): () => void;
}

declare global {
  interface Window {
    velmoraNative?: NativeBridge;
  }
}

export function nativeBridge(): NativeBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.velmoraNative;
}

export function invoke(command: string, payload?: InvokePayload, options?: InvokeOptions): Promise<unknown> {
  const bridge = nativeBridge();
  if (!bridge) return Promise.reject(new Error('no native host'));
  return bridge.invoke(command, payload ?? {}, options);
}
