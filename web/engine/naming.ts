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

// Either system's path separator, the characters FAT32, exFAT and NTFS refuse in a name, NUL and
// the other control characters (C0, DEL and C1).
const NOT_IN_A_NAME = /[/\\:*?"<>|\u0000-\u001f\u007f-\u009f]/g;
// Windows drops them from the end of a name, so two names would meet as one.
const TRAILING_DOTS_AND_SPACES = /[. ]+$/;
// Windows' device names stand for a device with any extension, even after spaces.
const DEVICE_NAME = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])(?= *(\.|$))/i;
const STAND_IN = '_';
/** The longest name every file system takes: 255 bytes of UTF-8 (never more UTF-16 units). */
export const NAME_BYTES = 255;

const standIns = (text: string): string => STAND_IN.repeat(text.length);

function utf8Bytes(codePoint: number): number {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  return codePoint < 0x10000 ? 3 : 4;
}

/** `text` cut at a character boundary to at most `bytes` bytes of UTF-8. */
function cutToBytes(text: string, bytes: number): string {
  let used = 0;
  let end = 0;
  for (const character of text) {
    used += utf8Bytes(character.codePointAt(0) ?? 0);
    if (used > bytes) return text.slice(0, end);
    end += character.length;
  }
  return text;
}

function byteLength(text: string): number {
  let bytes = 0;
  for (const character of text) bytes += utf8Bytes(character.codePointAt(0) ?? 0);
  return bytes;
}

/**
 * `stem` shortened so that it and `tail` (a " (n)", an extension) fit in one name; a tail too
 * long for any stem is cut with it.
 */
function fitted(stem: string, tail: string): string {
  if (byteLength(stem + tail) <= NAME_BYTES) return stem + tail;
  const room = NAME_BYTES - byteLength(tail);
  return room > 0 ? cutToBytes(stem, room) + tail : cutToBytes(stem + tail, NAME_BYTES);
}

const dotted = (ext: string): string => (ext === '' ? '' : `.${ext}`);

/**
 * `name` as one entry of a folder on every file system a user saves to, so a saved file, a
 * download and a ZIP entry all land where the name says: separators, control characters and the
 * characters FAT32, exFAT and NTFS refuse become "_"; trailing dots and spaces go, and a name made
 * only of them becomes "_"s; a device name gets a "_"; a name over 255 bytes loses the end of its
 * stem, keeping its extension.
 */
export function singleFileName(name: string): string {
  const plain = name.replace(NOT_IN_A_NAME, STAND_IN);
  if (/^[. ]*$/.test(plain)) return plain === '' ? STAND_IN : standIns(plain);
  const named = plain.replace(TRAILING_DOTS_AND_SPACES, '').replace(DEVICE_NAME, `$1${STAND_IN}`);
  const { stem, ext } = splitFileName(named);
  return fitted(stem, dotted(ext)).replace(TRAILING_DOTS_AND_SPACES, '');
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
  const tail = dotted(ext);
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

/** The key under which two names are one: FAT32, exFAT, NTFS and macOS disks ignore case and form. */
export function sameNameKey(name: string): string {
  return name.normalize('NFC').toLowerCase();
}

/**
 * Every name of one list kept distinct, as a folder can hold only one file of a name (names equal
 * but for case or Unicode form count as one): a name that an earlier entry, or one of `occupied`,
 * already has takes the first "stem (n).ext" that no entry of either holds, the form downloads
 * take, so every name without a twin stays as it is. Linear: each stem's count goes on from where
 * its last twin stopped.
 */
export function distinctNames(names: readonly string[], occupied: readonly string[] = []): string[] {
  const taken = new Set([...occupied, ...names].map(sameNameKey));
  const seen = new Set(occupied.map(sameNameKey));
  const nextCount = new Map<string, number>();
  return names.map((name) => {
    const key = sameNameKey(name);
    if (!seen.has(key)) {
      seen.add(key);
      return name;
    }
    const { stem, ext } = splitFileName(name);
    const tail = dotted(ext);
    const family = sameNameKey(`${stem}\u0000${tail}`);
    let n = nextCount.get(family) ?? 1;
    const form = (count: number): string => fitted(stem, ` (${count})${tail}`);
    while (taken.has(sameNameKey(form(n)))) n += 1;
    const free = form(n);
    nextCount.set(family, n + 1);
    taken.add(sameNameKey(free));
    seen.add(sameNameKey(free));
    return free;
  });
}
