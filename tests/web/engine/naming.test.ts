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
    ['no twins stay as they are', ['a.webp', 'b.webp', 'c.webp'], ['a.webp', 'b.webp', 'c.webp']],
    // FAT32, exFAT, NTFS and macOS disks take these as one name.
    ['names equal but for case are twins', ['IMG_0001.webp', 'img_0001.WEBP', 'plain.webp'], ['IMG_0001.webp', 'img_0001 (1).WEBP', 'plain.webp']],
    ['names equal but for Unicode form are twins', ['caf\u00e9.webp', 'cafe\u0301.webp'], ['caf\u00e9.webp', 'cafe\u0301 (1).webp']],
    ['a form held in another case is skipped', ['a.webp', 'a.webp', 'A (1).webp'], ['a.webp', 'a (2).webp', 'A (1).webp']],
    ['a twin takes " (1)", a third " (2)"', ['a.webp', 'a.webp', 'b.webp', 'a.webp'], ['a.webp', 'a (1).webp', 'b.webp', 'a (2).webp']],
    // The taken form is left to the file that has it by its own name.
    ['skips a form another entry holds', ['a.webp', 'a.webp', 'a (1).webp'], ['a.webp', 'a (2).webp', 'a (1).webp']],
    ['a twin of a renamed form', ['a (1).webp', 'a (1).webp'], ['a (1).webp', 'a (1) (1).webp']],
    ['only the last dot starts the extension', ['x.tar.png', 'x.tar.png'], ['x.tar.png', 'x.tar (1).png']],
    ['a hidden name has no extension', ['.webp', '.webp'], ['.webp', '.webp (1)']],
    ['empty', [], []],
  ])('%s', (_, names, expected) => expect(distinctNames(names)).toEqual(expected));

  it.each([
    ['a name already in the folder takes a free one', ['IMG_0001.webp', 'b.webp'], ['img_0001.webp', 'IMG_0001 (1).WEBP'], ['IMG_0001 (2).webp', 'b.webp']],
    ['a name of the list keeps its own form', ['a.webp', 'a (1).webp'], ['a.webp'], ['a (2).webp', 'a (1).webp']],
    ['nothing occupied changes nothing', ['a.webp'], [], ['a.webp']],
  ])('%s', (_, names, occupied, expected) => expect(distinctNames(names, occupied)).toEqual(expected));

  it('puts " (n)" before the extension of a 255-byte name, which stays 255 bytes', () => {
    const long = `${'長'.repeat(83)}L.webp`; // 249 + 1 + 5 bytes
    const [, twin, third] = distinctNames([long, long, long]);
    expect([twin, third]).toEqual([`${'長'.repeat(82)} (1).webp`, `${'長'.repeat(82)} (2).webp`]);
    expect(new TextEncoder().encode(twin).length).toBeLessThanOrEqual(255);
  });

  it('numbers thousands of twins in order, none twice', () => {
    const names = distinctNames(Array.from({ length: 5000 }, () => 'IMG.webp'));
    expect(names.slice(0, 3)).toEqual(['IMG.webp', 'IMG (1).webp', 'IMG (2).webp']);
    expect(names[4999]).toBe('IMG (4999).webp');
    expect(new Set(names).size).toBe(5000);
  });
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
    ['...', '___', false],
    ['. .', '___', false],
    ['../x.png', '.._x.png', false],
    ['C:\\x.png', 'C__x.png', false],
    ['a\0b', 'a_b', false],
    ['plain.webp', 'plain.webp', true],
    // Refused by FAT32, exFAT or NTFS.
    ['colon:time.webp', 'colon_time.webp', false],
    ['a*b?c"d<e>f|g.webp', 'a_b_c_d_e_f_g.webp', false],
    ['trailing. ', 'trailing', false],
    ['dots...', 'dots', false],
    ['CON', 'CON_', false],
    ['con.webp', 'con_.webp', false],
    ['Lpt9.tar.png', 'Lpt9_.tar.png', false],
    ['nul .png', 'nul_ .png', false],
    ['COM0.png', 'COM0.png', true],
    ['console.png', 'console.png', true],
    ['CON_.png', 'CON_.png', true],
    [`${'L'.repeat(251)}.webp`, `${'L'.repeat(250)}.webp`, false],
    [`${'L'.repeat(250)}.webp`, `${'L'.repeat(250)}.webp`, true],
    // Cut between characters, never inside one: 3 bytes each, 4 for the emoji.
    [`${'照'.repeat(84)}.webp`, `${'照'.repeat(83)}.webp`, false],
    [`${'x'.repeat(248)}😀.webp`, `${'x'.repeat(248)}.webp`, false],
    [`${'x'.repeat(260)}`, 'x'.repeat(255), false],
    [`a.${'e'.repeat(300)}`, `a.${'e'.repeat(253)}`, false],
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
