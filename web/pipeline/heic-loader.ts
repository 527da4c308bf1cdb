type HeicModule = typeof import('./heic-converter');

let loading: Promise<HeicModule> | undefined;

/** The converter module is large; it is fetched only when the first HEIC file appears. */
export function loadHeicConverter(): Promise<HeicModule> {
  loading ??= import('./heic-converter');
  return loading;
}
