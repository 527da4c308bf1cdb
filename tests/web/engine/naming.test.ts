import { describe, expect, it } from 'vitest';
import { isSingleFileName } from '../../../web/bridge/folder-save';
import { applyRename, distinctNames, extensionForFormat, outputFileName, singleFileName, splitFileName } from '../../../web/engine/naming';
import { normalizeOutputSpec, resolveQuality } from '../../../web/engine/output-spec';
import type { RenameRule } from '../../../web/engine/types';

describe('extensions and output names', () => {
  it.each([
    ['image/png', 'png'],
    ['image/jpeg', 'jpg'],
    ['image/webp', 'webp'],
    ['image/gif', undefined],
    ['toString', undefined],
  ])('extensionForFormat(%s) = %s', (format, ext) => expect(extensionForFormat(format)).toBe(ext));

  it.each([
    ['photo.jpeg', 'image/webp', 'photo.webp'],
    ['archive.tar.gz', 'image/png', 'archive.tar.png'],
    ['README', 'image/jpeg', 'README.jpg'],
    ['.hidden', 'image/png', '.hidden.png'],
    ['ends.', 'image/webp', 'ends.webp'],
    ['照片.PNG', 'image/jpeg', '照片.jpg'],
  ])('outputFileName(%s, %s) = %s', (name, format, expected) => expect(outputFileName(name, format)).toBe(expected));

  it.each([
    ['a.b.c', { stem: 'a.b', ext: 'c' }],
    ['.env', { stem: '.env', ext: '' }],
    ['x.', { stem: 'x', ext: '' }],
    ['plain', { stem: 'plain', ext: '' }],
  ])('splitFileName(%s)', (name, parts) => expect(splitFileName(name)).toEqual(parts));
});

describe('distinctNames', () => {
  it.each([
    ['no twins stay as they are', ['a.webp', 'b.webp', 'A.webp'], ['a.webp', 'b.webp', 'A.webp']],
    ['a twin takes " (1)", a third " (2)"', ['a.webp', 'a.webp', 'b.webp', 'a.webp'], ['a.webp', 'a (1).webp', 'b.webp', 'a (2).webp']],
    // The taken form is left to the file that has it by its own name.
    ['skips a form another entry holds', ['a.webp', 'a.webp', 'a (1).webp'], ['a.webp', 'a (2).webp', 'a (1).webp']],
    ['a twin of a renamed form', ['a (1).webp', 'a (1).webp'], ['a (1).webp', 'a (1) (1).webp']],
    ['only the last dot starts the extension', ['x.tar.png', 'x.tar.png'], ['x.tar.png', 'x.tar (1).png']],
    ['a hidden name has no extension', ['.webp', '.webp'], ['.webp', '.webp (1)']],
    ['empty', [], []],
  ])('%s', (_, names, expected) => expect(distinctNames(names)).toEqual(expected));
});

describe('applyRename', () => {
  const cases: [string, number, RenameRule, string][] = [
    ['photo.webp', 4, { mode: 'sequence', prefix: 'img-' }, 'img-005.webp'],
    ['photo.webp', 0, { mode: 'sequence' }, '001.webp'],
    ['photo.webp', 0, { mode: 'sequence', startIndex: 0 }, '000.webp'],
    ['photo.webp', 1233, { mode: 'sequence' }, '1234.webp'],
    ['photo.webp', 6, { mode: 'sequence', padding: 0 }, '7.webp'],
    ['photo.webp', 6, { mode: 'sequence', padding: 5 }, '00007.webp'],
    ['photo', 2, { mode: 'sequence' }, '003'],
    ['photo.webp', 4, { mode: 'prefix', prefix: 'img-' }, 'img-photo.webp'],
    ['photo.webp', 4, { mode: 'suffix', suffix: '-s' }, 'photo-s.webp'],
    ['photo.webp', 4, { mode: 'suffix' }, 'photo.webp'],
    ['photo.webp', 4, { mode: 'keep', prefix: 'x' }, 'photo.webp'],
  ];
  it.each(cases)('%s at %i with %o gives %s', (name, position, rule, expected) =>
    expect(applyRename(name, position, rule)).toBe(expected),
  );
});

describe('every made name is one file name', () => {
  // "_" stands in for each separator and control character, and for the dots of "." and "..".
  const renames: [string, RenameRule, string][] = [
    ['one.webp', { mode: 'prefix', prefix: '../' }, '___one.webp'],
    ['one.webp', { mode: 'prefix', prefix: 'a/b-' }, 'a_b-one.webp'],
    ['one.webp', { mode: 'suffix', suffix: '\\x' }, 'one_x.webp'],
    ['one.webp', { mode: 'suffix', suffix: '/../x' }, 'one_.._x.webp'],
    ['one.webp', { mode: 'sequence', prefix: '..\\' }, '___001.webp'],
    ['one.webp', { mode: 'prefix', prefix: '.' }, '_one.webp'],
    ['one.webp', { mode: 'prefix', prefix: '..x.' }, '__x.one.webp'],
    ['one.webp', { mode: 'prefix', prefix: 'a\0b\tc\nd\u007fe\u0085f' }, 'a_b_c_d_e_fone.webp'],
    ['.hidden.webp', { mode: 'prefix', prefix: '' }, '.hidden.webp'],
    ['.hidden.webp', { mode: 'suffix', suffix: '-s' }, '.hidden-s.webp'],
    ['照片.webp', { mode: 'prefix', prefix: '旅行 ' }, '旅行 照片.webp'],
    ['..', { mode: 'keep' }, '__'],
    ['', { mode: 'keep' }, '_'],
  ];
  it.each(renames)('%s renamed by %o is %s', (name, rule, expected) => {
    const made = applyRename(name, 0, rule);
    expect(made).toBe(expected);
    expect(isSingleFileName(made)).toBe(true);
  });

  it.each([
    ['a\\b.png', 'image/webp', 'a_b.webp'],
    ['line\nbreak.jpg', 'image/png', 'line_break.png'],
    ['tab\t.', 'image/jpeg', 'tab_.jpg'],
  ])('outputFileName(%j, %s) = %s', (name, format, expected) => expect(outputFileName(name, format)).toBe(expected));

  it.each([
    ['', '_', false],
    ['.', '_', false],
    ['..', '__', false],
    ['...', '...', true],
    ['../x.png', '.._x.png', false],
    ['C:\\x.png', 'C:_x.png', false],
    ['a\0b', 'a_b', false],
    ['plain.webp', 'plain.webp', true],
  ])('singleFileName(%j) = %j; the save takes the name as it was: %s', (name, made, single) => {
    expect(singleFileName(name)).toBe(made);
    expect(isSingleFileName(name)).toBe(single);
  });
});

describe('quality and output normalisation', () => {
  it.each([
    [0.3, 'image/png', 1],
    [undefined, 'image/jpeg', 0.85],
    [Number.NaN, 'image/webp', 0.85],
    [0, 'image/webp', 0.01],
    [1.7, 'image/jpeg', 1],
    [0.5, 'image/webp', 0.5],
  ])('resolveQuality(%s, %s) = %s', (quality, format, expected) => expect(resolveQuality(quality, format)).toBe(expected));

  it('drops empty icon lists, non-positive resizes, and floors maxEdge', () => {
    expect(
      normalizeOutputSpec({ format: 'image/webp', icoSizes: [], resize: { mode: 'percent', value: 0 }, maxEdge: 749.9 }),
    ).toEqual({ format: 'image/webp', quality: 0.85, maxEdge: 749, jpegBackground: '#ffffff' });
  });
  it('keeps icon sizes as given; a maxEdge below 1 floors to 0, which means no limit', () => {
    const out = normalizeOutputSpec({ format: 'image/png', quality: 0.2, icoSizes: [48, 16, 16, 2.5], maxEdge: 0.7, jpegBackground: '#000' });
    expect(out).toEqual({ format: 'image/png', quality: 1, icoSizes: [48, 16, 16, 2.5], maxEdge: 0, jpegBackground: '#000' });
  });
  it('keeps a positive resize record unchanged', () => {
    const resize = { mode: 'longest', value: 1920 };
    expect(normalizeOutputSpec({ format: 'image/jpeg', resize, maxEdge: 100 }).resize).toBe(resize);
  });
});
