import { describe, expect, it } from 'vitest';
import { compareShownNames } from '../../../web/bridge/name-order';

const sorted = (names: readonly string[]) => [...names].sort(compareShownNames);

describe('compareShownNames', () => {
  it.each([
    ['digit runs by value', ['IMG_10.JPG', 'IMG_2.JPG', 'IMG_1.JPG'], ['IMG_1.JPG', 'IMG_2.JPG', 'IMG_10.JPG']],
    ['zero-padded camera names', ['IMG_0014.JPG', 'IMG_0001.JPG', 'IMG_0010.JPG', 'IMG_0002.JPG'], ['IMG_0001.JPG', 'IMG_0002.JPG', 'IMG_0010.JPG', 'IMG_0014.JPG']],
    ['case ignored', ['b.png', 'A.png', 'C.png', 'a2.png'], ['A.png', 'a2.png', 'b.png', 'C.png']],
    ['several runs', ['v1.10.png', 'v1.9.png', 'v2.1.png', 'v1.9a.png'], ['v1.9.png', 'v1.9a.png', 'v1.10.png', 'v2.1.png']],
    ['a name before its longer forms', ['a1.jpg', 'a.jpg', 'a10', 'a'], ['a', 'a.jpg', 'a1.jpg', 'a10']],
    ['runs longer than a safe integer', ['n99999999999999999999.png', 'n100000000000000000000.png', 'n9.png'], ['n9.png', 'n99999999999999999999.png', 'n100000000000000000000.png']],
    ['folders and files mixed, as listed', ['sub10', 'sub9', 'Sub1'], ['Sub1', 'sub9', 'sub10']],
  ])('%s', (_, names, expected) => {
    expect(sorted(names)).toEqual(expected);
  });

  it('gives names equal but for case or leading zeros one order whatever the listing', () => {
    const twins = ['IMG_01.jpg', 'img_1.jpg', 'IMG_1.jpg', 'img_01.jpg'];
    const once = sorted(twins);
    expect(sorted([...twins].reverse())).toEqual(once);
    expect(new Set(once).size).toBe(4);
    expect(compareShownNames('x.png', 'x.png')).toBe(0);
  });
});
