// Which nclx code points get an ICC profile, and the Display P3 one against Apple's published
// colorants. What the profiles do to pixels is checked in the engine (tests/browser/pipeline/heic-colour).
import { describe, expect, it } from 'vitest';
import { profileForNclx } from '../../../web/pipeline/nclx-profile';

/** The profile's tags by signature: the data of each. */
function tags(profile: Uint8Array): Map<string, DataView> {
  const view = new DataView(profile.buffer, profile.byteOffset, profile.byteLength);
  const found = new Map<string, DataView>();
  for (let i = 0; i < view.getUint32(128); i++) {
    const at = 132 + i * 12;
    const signature = String.fromCharCode(...profile.subarray(at, at + 4));
    const offset = view.getUint32(at + 4);
    expect(offset % 4).toBe(0);
    expect(offset + view.getUint32(at + 8)).toBeLessThanOrEqual(profile.length);
    found.set(signature, new DataView(profile.buffer, profile.byteOffset + offset, view.getUint32(at + 8)));
  }
  return found;
}

const xyz = (tag: DataView | undefined) => [8, 12, 16].map((at) => (tag as DataView).getInt32(at) / 65536);

describe('profileForNclx', () => {
  it.each([
    ['sRGB', 1, 13],
    ['BT.709 throughout', 1, 1],
    ['unspecified', 2, 2],
    ['BT.709 with the BT.601 and BT.2020 curves, the same over 0 to 1', 1, 6],
    ['unspecified primaries, sRGB curve', 2, 13],
    ['BT.709 primaries, BT.2020 12-bit curve', 1, 15],
    ['PQ', 12, 16],
    ['HLG', 9, 18],
    ['a logarithmic curve', 12, 9],
    ['SMPTE 428 curve', 12, 17],
    ['XYZ primaries', 10, 13],
    ['reserved primaries', 3, 13],
  ])('%s (%i/%i): none, so the pixels stay untagged', (_, primaries, transfer) => {
    expect(profileForNclx(primaries, transfer)).toBeUndefined();
  });

  it('Display P3 with the sRGB curve: a v4 display profile with the published colorants', () => {
    const profile = profileForNclx(12, 13) as Uint8Array;
    const view = new DataView(profile.buffer);
    expect(view.getUint32(0)).toBe(profile.length);
    expect(String.fromCharCode(...profile.subarray(12, 24))).toBe('mntrRGB XYZ ');
    expect(String.fromCharCode(...profile.subarray(36, 40))).toBe('acsp');
    const found = tags(profile);
    expect([...found.keys()].sort()).toEqual(['bTRC', 'bXYZ', 'chad', 'cprt', 'desc', 'gTRC', 'gXYZ', 'rTRC', 'rXYZ', 'wtpt']);
    // Apple's Display P3 profile, adapted to D50 by Bradford.
    const published = [
      [0.51512, 0.2412, -0.00105],
      [0.29198, 0.69225, 0.04189],
      [0.1571, 0.06657, 0.78407],
    ];
    ['rXYZ', 'gXYZ', 'bXYZ'].forEach((signature, i) => xyz(found.get(signature)).forEach((v, k) => expect(v).toBeCloseTo(published[i][k], 4)));
    // sRGB's curve as parametric function 3: g, a, b, c, d.
    const trc = found.get('rTRC') as DataView;
    expect(trc.getUint16(8)).toBe(3);
    const parameters = [12, 16, 20, 24, 28].map((at) => trc.getInt32(at) / 65536);
    [2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045].forEach((v, i) => expect(parameters[i]).toBeCloseTo(v, 4));
  });
});
