// An ICC profile that says what a HEIF colour box of type 'nclx' says by its ITU-T H.273 code
// points, for the PNG of a conversion, so that the decoder converts its colours as it does for
// any tagged picture. It imports nothing, so the bundler keeps it in the HEIC converter's chunk.

/** Chromaticities (x, y) of red, green, blue and white, by colour primaries code point. */
const PRIMARIES: Readonly<Record<number, readonly number[]>> = {
  1: [0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329],
  4: [0.67, 0.33, 0.21, 0.71, 0.14, 0.08, 0.31, 0.316],
  5: [0.64, 0.33, 0.29, 0.6, 0.15, 0.06, 0.3127, 0.329],
  6: [0.63, 0.34, 0.31, 0.595, 0.155, 0.07, 0.3127, 0.329],
  7: [0.63, 0.34, 0.31, 0.595, 0.155, 0.07, 0.3127, 0.329],
  8: [0.681, 0.319, 0.243, 0.692, 0.145, 0.049, 0.31, 0.316],
  9: [0.708, 0.292, 0.17, 0.797, 0.131, 0.046, 0.3127, 0.329],
  11: [0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.314, 0.351],
  12: [0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329],
  22: [0.63, 0.34, 0.295, 0.605, 0.155, 0.077, 0.3127, 0.329],
};
const UNSPECIFIED = 2;
const BT709 = 1;

/** ICC parametric curve of function type 3, [g, a, b, c, d]: (aX + b)^g from d up, cX below. */
const SRGB_CURVE = [2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045];
const gamma = (g: number) => [g, 1, 0, 0, 0];

// BT.709's curve, and those equal to it over 0 to 1, are shown with sRGB's, as the engine shows
// an untagged picture. PQ and HLG have no ICC curve and stay untagged.
const CURVES: Readonly<Record<number, readonly number[]>> = {
  1: SRGB_CURVE,
  2: SRGB_CURVE,
  4: gamma(2.2),
  5: gamma(2.8),
  6: SRGB_CURVE,
  7: [1 / 0.45, 1 / 1.1115, 0.1115 / 1.1115, 1 / 4, 4 * 0.0228],
  8: gamma(1),
  11: SRGB_CURVE,
  12: SRGB_CURVE,
  13: SRGB_CURVE,
  14: SRGB_CURVE,
  15: SRGB_CURVE,
};

type Matrix = readonly (readonly number[])[];

const BRADFORD: Matrix = [
  [0.8951, 0.2664, -0.1614],
  [-0.7502, 1.7135, 0.0367],
  [0.0389, -0.0685, 1.0296],
];
const D50 = [0.9642, 1, 0.8249];
/** D50 as the ICC header and media white write it. */
const D50_ENCODED = [0xf6d6, 0x10000, 0xd32d];

const multiply = (a: Matrix, b: Matrix): number[][] => a.map((row) => b[0].map((_, j) => row.reduce((sum, v, k) => sum + v * b[k][j], 0)));
const apply = (m: Matrix, v: readonly number[]) => m.map((row) => row.reduce((sum, c, k) => sum + c * v[k], 0));
const diagonal = (v: readonly number[]) => v.map((c, i) => v.map((_, j) => (i === j ? c : 0)));

function inverse(m: Matrix): number[][] {
  const [[a, b, c], [d, e, f], [g, h, i]] = m;
  const det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  return [
    [e * i - f * h, c * h - b * i, b * f - c * e],
    [f * g - d * i, a * i - c * g, c * d - a * f],
    [d * h - e * g, b * g - a * h, a * e - b * d],
  ].map((row) => row.map((v) => v / det));
}

const fromChromaticity = (x: number, y: number) => [x / y, 1, (1 - x - y) / y];

/** The Bradford adaptation from `white` to D50, and the RGB to D50 XYZ matrix. */
function matrices(chromaticities: readonly number[]): { adaptation: number[][]; toD50: number[][] } {
  const [rx, ry, gx, gy, bx, by, wx, wy] = chromaticities;
  const white = fromChromaticity(wx, wy);
  const columns = [fromChromaticity(rx, ry), fromChromaticity(gx, gy), fromChromaticity(bx, by)];
  const primaries = [0, 1, 2].map((i) => columns.map((column) => column[i]));
  const toXyz = multiply(primaries, diagonal(apply(inverse(primaries), white)));
  const cones = apply(BRADFORD, D50).map((target, i) => target / apply(BRADFORD, white)[i]);
  const adaptation = multiply(inverse(BRADFORD), multiply(diagonal(cones), BRADFORD));
  return { adaptation, toD50: multiply(adaptation, toXyz) };
}

const fixed = (values: readonly number[]) => values.map((v) => Math.round(v * 65536));

function tagBytes(type: string, words: readonly number[], tail = new Uint8Array(0)): Uint8Array {
  const out = new Uint8Array(8 + words.length * 4 + tail.length);
  const view = new DataView(out.buffer);
  for (let i = 0; i < 4; i++) out[i] = type.charCodeAt(i);
  words.forEach((word, i) => view.setInt32(8 + i * 4, word));
  out.set(tail, 8 + words.length * 4);
  return out;
}

/** A multi-localized Unicode text of one English record. */
function text(value: string): Uint8Array {
  const utf16 = new Uint8Array(value.length * 2);
  for (let i = 0; i < value.length; i++) new DataView(utf16.buffer).setUint16(i * 2, value.charCodeAt(i));
  const record = new Uint8Array(12);
  const view = new DataView(record.buffer);
  view.setUint16(0, 0x656e); // "en"
  view.setUint16(2, 0x5553); // "US"
  view.setUint32(4, utf16.length);
  view.setUint32(8, 28);
  const tail = new Uint8Array(12 + utf16.length);
  tail.set(record);
  tail.set(utf16, 12);
  return tagBytes('mluc', [1, 12], tail);
}

/** An ICC v4 display profile of the primaries and curve; tags sharing one array share their data. */
function iccProfile(description: string, chromaticities: readonly number[], curve: readonly number[]): Uint8Array {
  const { adaptation, toD50 } = matrices(chromaticities);
  const trc = tagBytes('para', [0x00030000, ...fixed(curve)]);
  const colorant = (i: number) => tagBytes('XYZ ', fixed(toD50.map((row) => row[i])));
  const tags: [string, Uint8Array][] = [
    ['desc', text(description)],
    ['cprt', text('No copyright')],
    ['wtpt', tagBytes('XYZ ', D50_ENCODED)],
    ['chad', tagBytes('sf32', fixed(adaptation.flat()))],
    ['rXYZ', colorant(0)],
    ['gXYZ', colorant(1)],
    ['bXYZ', colorant(2)],
    ['rTRC', trc],
    ['gTRC', trc],
    ['bTRC', trc],
  ];
  const placed = new Map<Uint8Array, number>();
  let end = 128 + 4 + tags.length * 12;
  for (const [, data] of tags) {
    if (placed.has(data)) continue;
    placed.set(data, end);
    end = (end + data.length + 3) & ~3;
  }
  const out = new Uint8Array(end);
  const view = new DataView(out.buffer);
  const fourCc = (at: number, code: string) => [...code].forEach((c, i) => (out[at + i] = c.charCodeAt(0)));
  view.setUint32(0, end);
  view.setUint32(8, 0x04300000);
  fourCc(12, 'mntr');
  fourCc(16, 'RGB ');
  fourCc(20, 'XYZ ');
  [2024, 1, 1, 0, 0, 0].forEach((v, i) => view.setUint16(24 + i * 2, v));
  fourCc(36, 'acsp');
  D50_ENCODED.forEach((v, i) => view.setInt32(68 + i * 4, v));
  view.setUint32(128, tags.length);
  tags.forEach(([signature, data], i) => {
    const at = placed.get(data) as number;
    fourCc(132 + i * 12, signature);
    view.setUint32(136 + i * 12, at);
    view.setUint32(140 + i * 12, data.length);
    out.set(data, at);
  });
  return out;
}

/**
 * The profile for nclx code points, or none where the pixels are shown right untagged (sRGB's or
 * BT.709's primaries and curve, or unspecified) or where no ICC profile can say them.
 */
export function profileForNclx(primaries: number, transfer: number): Uint8Array | undefined {
  const chromaticities = PRIMARIES[primaries === UNSPECIFIED ? BT709 : primaries];
  const curve = CURVES[transfer];
  if (chromaticities === undefined || curve === undefined) return undefined;
  if (chromaticities === PRIMARIES[BT709] && curve === SRGB_CURVE) return undefined;
  return iccProfile(`HEIF nclx primaries ${primaries}, transfer ${transfer}`, chromaticities, curve);
}
