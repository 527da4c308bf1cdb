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

// Either system's path separator, NUL and the other control characters (C0, DEL and C1).
const NOT_IN_A_NAME = /[/\\\u0000-\u001f\u007f-\u009f]/g;
const STAND_IN = '_';

const standIns = (text: string): string => STAND_IN.repeat(text.length);

/**
 * `name` as one entry of a folder, so a saved file, a download and a ZIP entry all land where the
 * name says: separators and control characters become "_", and "", "." and ".." become "_" or "__".
 */
export function singleFileName(name: string): string {
  const plain = name.replace(NOT_IN_A_NAME, STAND_IN);
  if (plain === '') return STAND_IN;
  return plain === '.' || plain === '..' ? standIns(plain) : plain;
}

export function outputFileName(name: string, format: string): string {
  return singleFileName(`${splitFileName(name).stem}.${extensionForFormat(format)}`);
}

/** The renamed name, always one file name; a prefix's leading dots become "_", so it hides nothing. */
export function applyRename(name: string, position: number, rule: RenameRule): string {
  return singleFileName(renamed(name, position, rule));
}

function renamed(name: string, position: number, rule: RenameRule): string {
  const { stem, ext } = splitFileName(name);
  const tail = ext === '' ? '' : `.${ext}`;
  const prefix = (rule.prefix ?? '').replace(/^\.+/, standIns);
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

/**
 * Every name of one list kept distinct, as a folder can hold only one file of a name: a name that
 * an earlier entry already has takes the first "stem (n).ext" that no entry of the list holds, the
 * form downloads take, so every name without a twin stays as it is.
 */
export function distinctNames(names: readonly string[]): string[] {
  const taken = new Set(names);
  const seen = new Set<string>();
  return names.map((name) => {
    if (!seen.has(name)) {
      seen.add(name);
      return name;
    }
    const { stem, ext } = splitFileName(name);
    const tail = ext === '' ? '' : `.${ext}`;
    let n = 1;
    while (taken.has(`${stem} (${n})${tail}`)) n += 1;
    const free = `${stem} (${n})${tail}`;
    taken.add(free);
    seen.add(free);
    return free;
  });
}
