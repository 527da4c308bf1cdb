// Which files a folder import takes, and the type each one gets.

export const importExtensions: readonly string[] = ['.png', '.jpg', '.jpeg', '.webp', '.bmp', '.gif'];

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
};

export function mimeForExtension(extension: string): string {
  return mimeTypes[extension] ?? '';
}
