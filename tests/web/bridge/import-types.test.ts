import { describe, expect, it } from 'vitest';
import { fileExtension, importExtensions, isHiddenName, mimeForExtension } from '../../../web/bridge/import-types';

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
  it('takes the image extensions with their types, HEIC, HEIF and APNG among them', () => {
    expect(importExtensions.map((e) => [e, mimeForExtension(e)])).toEqual([
      ['.png', 'image/png'],
      ['.jpg', 'image/jpeg'],
      ['.jpeg', 'image/jpeg'],
      ['.webp', 'image/webp'],
      ['.bmp', 'image/bmp'],
      ['.gif', 'image/gif'],
      ['.apng', 'image/apng'],
      ['.heic', 'image/heic'],
      ['.heif', 'image/heif'],
    ]);
  });
});

describe('isHiddenName', () => {
  it.each([
    ['.DS_Store', true],
    ['._IMG_0001.JPG', true],
    ['.thumbnails', true],
    ['IMG_0001.JPG', false],
    ['photo.tar.webp', false],
  ])('%s: %s', (name, hidden) => {
    expect(isHiddenName(name)).toBe(hidden);
  });
});
