// Which files a folder import takes, and the type each one gets.

/** HEIC and HEIF photos are converted by the run as chosen ones are; APNG decodes as PNG. */
export const importExtensions: readonly string[] = ['.png', '.jpg', '.jpeg', '.webp', '.bmp', '.gif', '.apng', '.heic', '.heif'];

/** From the last "." on, in lower case; "" without a dot or when the only dot leads the name. */
export function fileExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot <= 0 ? '' : name.slice(dot).toLowerCase();
}

const mimeTypes: Readonly<Record<string, string>> = {
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.webp': 'image/webp',
  '.bmp': 'image/bmp',
  '.gif': 'image/gif',
  '.apng': 'image/apng',
  '.heic': 'image/heic',
  '.heif': 'image/heif',
};

export function mimeForExtension(extension: string): string {
  return mimeTypes[extension] ?? '';
}

/** A name a file manager hides, and so the import neither walks nor takes. */
export function isHiddenName(name: string): boolean {
  return name.startsWith('.');
}
