import { describe, expect, it } from 'vitest';
import { buildIco, ICO_EMPTY_MESSAGE, ICO_TOO_LARGE_MESSAGE } from '../../../web/engine/ico-container';

const fakePng = (length: number, fill: number) => new Uint8Array(length).fill(fill);

describe('buildIco', () => {
  it('lays out header, directory and the images back to back', async () => {
    const sizes = [16, 32, 48, 256];
    const lengths = [10, 20, 5, 33];
    const blob = buildIco(sizes.map((size, i) => ({ size, png: fakePng(lengths[i], i + 1) })));
    expect(blob.type).toBe('image/x-icon');
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const view = new DataView(bytes.buffer);
    expect(bytes.length).toBe(70 + 68);
    expect([view.getUint16(0, true), view.getUint16(2, true), view.getUint16(4, true)]).toEqual([0, 1, 4]);
    let expectedOffset = 70;
    sizes.forEach((size, i) => {
      const at = 6 + 16 * i;
      const edge = size === 256 ? 0 : size;
      expect(Array.from(bytes.subarray(at, at + 4))).toEqual([edge, edge, 0, 0]);
      expect([view.getUint16(at + 4, true), view.getUint16(at + 6, true)]).toEqual([1, 32]);
      expect([view.getUint32(at + 8, true), view.getUint32(at + 12, true)]).toEqual([lengths[i], expectedOffset]);
      expect(bytes.subarray(expectedOffset, expectedOffset + lengths[i]).every((b) => b === i + 1)).toBe(true);
      expectedOffset += lengths[i];
    });
    expect(expectedOffset).toBe(bytes.length);
  });

  it('writes 0 for edges of 256 and more, the edge itself below', async () => {
    const bytes = new Uint8Array(await buildIco([1, 255, 256, 300].map((size) => ({ size, png: fakePng(1, 0) }))).arrayBuffer());
    expect([0, 1, 2, 3].map((i) => [bytes[6 + 16 * i], bytes[7 + 16 * i]])).toEqual([
      [1, 1],
      [255, 255],
      [0, 0],
      [0, 0],
    ]);
  });

  it('refuses no entries, and more entries than the 16-bit count can hold', () => {
    expect(() => buildIco([])).toThrow(ICO_EMPTY_MESSAGE);
    const entry = { size: 1, png: fakePng(1, 0) };
    expect(buildIco(Array(0xffff).fill(entry)).size).toBe(6 + 17 * 0xffff);
    expect(() => buildIco(Array(0x10000).fill(entry))).toThrow(ICO_TOO_LARGE_MESSAGE);
  });
});
