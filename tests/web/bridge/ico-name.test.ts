import { describe, expect, it } from 'vitest';
import { icoFileName } from '../../../web/bridge/ico-download';

describe('icoFileName', () => {
  it.each([
    ['photo.webp', 'photo.ico'],
    ['a.b.png', 'a.b.ico'],
    ['README', 'README.ico'],
    ['.hidden', '.hidden.ico'],
    ['ends.', 'ends.ico'],
    ['照片.jpg', '照片.ico'],
  ])('%s gives %s', (name, expected) => expect(icoFileName(name)).toBe(expected));
});
