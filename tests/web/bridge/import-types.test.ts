import { describe, expect, it } from 'vitest';
import { fileExtension, importExtensions, mimeForExtension } from '../../../web/bridge/import-types';

describe('fileExtension', () => {
  it.each([
    ['A.JPG', '.jpg'],
    ['b.Png', '.png'],
    ['photo.tar.webp', '.webp'],
    ['c.heic', '.heic'],
    ['.gif', ''],
    ['noext', ''],
    ['trailing.', '.'],
    ['..png', '.png'],
    ['', ''],
  ])('%s gives "%s"', (name, extension) => {
    expect(fileExtension(name)).toBe(extension);
  });
});

describe('import types', () => {
  it('takes the six image extensions with their types and no HEIC', () => {
    expect(importExtensions.map((e) => [e, mimeForExtension(e)])).toEqual([
      ['.png', 'image/png'],
      ['.jpg', 'image/jpeg'],
      ['.jpeg', 'image/jpeg'],
      ['.webp', 'image/webp'],
      ['.bmp', 'image/bmp'],
      ['.gif', 'image/gif'],
    ]);
    expect(importExtensions).not.toContain('.heic');
    expect(importExtensions).not.toContain('.heif');
  });
});
