/** One icon image: the edge in pixels (1..256) and a whole PNG file of that size. */
export interface IcoEntry {
  size: number;
  png: Uint8Array;
}

export const ICO_EMPTY_MESSAGE = 'ICO 至少需要一个图标';
export const ICO_TOO_LARGE_MESSAGE = 'ICO 图标过多或过大,无法写入目录';

const HEADER_BYTES = 6;
const ENTRY_BYTES = 16;

/** Header, directory, then the PNG files back to back; little-endian throughout. */
export function buildIco(entries: readonly IcoEntry[]): Blob {
  if (entries.length === 0) throw new Error(ICO_EMPTY_MESSAGE);
  const directoryEnd = HEADER_BYTES + ENTRY_BYTES * entries.length;
  const length = entries.reduce((sum, entry) => sum + entry.png.length, directoryEnd);
  // The count is 16 bits and sizes and offsets 32 bits wide: past them the file would lie.
  if (entries.length > 0xffff || length > 0xffffffff) throw new Error(ICO_TOO_LARGE_MESSAGE);
  const bytes = new Uint8Array(length);
  const view = new DataView(bytes.buffer);
  view.setUint16(0, 0, true);
  view.setUint16(2, 1, true);
  view.setUint16(4, entries.length, true);
  let offset = directoryEnd;
  entries.forEach((entry, i) => {
    const at = HEADER_BYTES + ENTRY_BYTES * i;
    const edge = entry.size >= 256 ? 0 : entry.size;
    view.setUint8(at, edge);
    view.setUint8(at + 1, edge);
    view.setUint8(at + 2, 0);
    view.setUint8(at + 3, 0);
    view.setUint16(at + 4, 1, true);
    view.setUint16(at + 6, 32, true);
    view.setUint32(at + 8, entry.png.length, true);
    view.setUint32(at + 12, offset, true);
    bytes.set(entry.png, offset);
    offset += entry.png.length;
  });
  return new Blob([bytes], { type: 'image/x-icon' });
}
