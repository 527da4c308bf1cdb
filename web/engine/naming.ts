import type { RenameRule } from './types';

const extensions: Record<string, string> = {
  'image/png': 'png',
  'image/jpeg': 'jpg',
  'image/webp': 'webp',
};

export function extensionForFormat(format: string): string | undefined {
  return Object.hasOwn(extensions, format) ? extensions[format] : undefined;
}

/** A dot at the first character starts a hidden name, not an extension. */
export function splitFileName(name: string): { stem: string; ext: string } {
  const dot = name.lastIndexOf('.');
  if (dot > 0) return { stem: name.slice(0, dot), ext: name.slice(dot + 1) };
  return { stem: name, ext: '' };
}

export function outputFileName(name: string, format: string): string {
  return `${splitFileName(name).stem}.${extensionForFormat(format)}`;
}

export function applyRename(name: string, position: number, rule: RenameRule): string {
  const { stem, ext } = splitFileName(name);
  const tail = ext === '' ? '' : `.${ext}`;
  const prefix = rule.prefix ?? '';
  switch (rule.mode) {
    case 'sequence': {
      const n = (rule.startIndex ?? 1) + position;
      return `${prefix}${String(n).padStart(rule.padding ?? 3, '0')}${tail}`;
    }
    case 'prefix':
      return `${prefix}${stem}${tail}`;
    case 'suffix':
      return `${stem}${rule.suffix ?? ''}${tail}`;
    default:
      return name;
  }
}
