import { describe, expect, it } from 'vitest';
import { updateCrc32 } from '../../../web/engine/crc32';

const bytes = (text: string) => new TextEncoder().encode(text);

describe('updateCrc32', () => {
  it.each([
    ['', 0],
    ['a', 0xe8b7be43],
    ['123456789', 0xcbf43926],
    ['The quick brown fox jumps over the lazy dog', 0x414fa339],
  ])('CRC-32 of %j is %i', (text, crc) => expect(updateCrc32(0, bytes(text))).toBe(crc));

  it('gives the same value however the bytes are split into chunks', () => {
    const all = bytes('The quick brown fox jumps over the lazy dog, 照片 and all');
    for (let cut = 0; cut <= all.length; cut++) {
      expect(updateCrc32(updateCrc32(0, all.subarray(0, cut)), all.subarray(cut))).toBe(updateCrc32(0, all));
    }
  });
});
