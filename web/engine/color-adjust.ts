import { clampByte, storeByte } from './pixel-values';
import type { AdjustSpec } from './types';

/** The value of each numeric colour setting that changes no pixel; an absent field takes it. */
export const adjustNeutral = {
  brightness: 100,
  contrast: 100,
  saturation: 100,
  sepia: 0,
  sharpen: 0,
  blur: 0,
} as const satisfies Readonly<Record<string, number>>;

export type AdjustNumberField = keyof typeof adjustNeutral;

const adjustNumberFields = Object.keys(adjustNeutral) as AdjustNumberField[];

// Records may come from stored JSON, where an absent number can also be null.
const isAbsentOrNeutral = (adjust: AdjustSpec, field: AdjustNumberField): boolean => {
  const value: number | null | undefined = adjust[field];
  return value === undefined || value === null || value === adjustNeutral[field];
};

/** True when no field of the record would change a pixel; sharpen and blur count too. */
export function isNeutralAdjust(adjust: AdjustSpec): boolean {
  return adjustNumberFields.every((field) => isAbsentOrNeutral(adjust, field)) && !adjust.grayscale && !adjust.invert;
}

/** Brightness scales first, then contrast stretches about 128. */
function brightnessContrastTable(brightness: number, contrast: number): Uint8ClampedArray {
  const table = new Uint8ClampedArray(256);
  for (let v = 0; v < 256; v++) table[v] = clampByte((v * brightness - 128) * contrast + 128);
  return table;
}

// From this many pixels on, a table of red-green pairs costs less than it saves.
const PAIR_TABLE_MIN_PIXELS = 1 << 16;
const littleEndian = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

function applyTable(pixels: Uint8ClampedArray, table: Uint8ClampedArray): void {
  // A record with only sharpen or blur set gets the identity table.
  if (table.every((value, v) => value === v)) return;
  const length = pixels.length;
  if (littleEndian && pixels.byteOffset % 4 === 0 && length >= PAIR_TABLE_MIN_PIXELS * 4) {
    // One 32-bit read and write a pixel instead of six byte accesses; alpha goes back as it was.
    const pairs = new Uint16Array(65536);
    for (let v = 0; v < 65536; v++) pairs[v] = table[v & 255] | (table[v >>> 8] << 8);
    const words = new Uint32Array(pixels.buffer, pixels.byteOffset, length >>> 2);
    for (let i = 0; i < words.length; i++) {
      const word = words[i];
      words[i] = (word & 0xff000000) | pairs[word & 0xffff] | (table[(word >>> 16) & 255] << 16);
    }
    return;
  }
  for (let i = 0; i < length; i += 4) {
    pixels[i] = table[pixels[i]];
    pixels[i + 1] = table[pixels[i + 1]];
    pixels[i + 2] = table[pixels[i + 2]];
  }
}

/** Whether no mix result can leave ±2^30, judged from the factors alone. */
function mixStaysSmall(s: number, p: number, sepia: boolean): boolean {
  const saturated = 255 * (1 + Math.abs(s));
  const toned = sepia ? saturated * (1 + 2.36 * Math.abs(p)) : saturated;
  return toned + 255 < 2 ** 30;
}

/** Colour channels through the table, then the mix steps; alpha keeps its value. */
export function applyColorAdjust(pixels: Uint8ClampedArray, adjust: AdjustSpec): void {
  if (isNeutralAdjust(adjust)) return;
  const table = brightnessContrastTable(
    (adjust.brightness ?? adjustNeutral.brightness) / 100,
    (adjust.contrast ?? adjustNeutral.contrast) / 100,
  );
  const s = (adjust.saturation ?? adjustNeutral.saturation) / 100;
  const p = (adjust.sepia ?? adjustNeutral.sepia) / 100;
  const grayscale = Boolean(adjust.grayscale);
  const invert = Boolean(adjust.invert);
  const sepia = p > 0;
  if (s === 1 && !grayscale && !invert && !sepia) {
    applyTable(pixels, table);
    return;
  }
  const small = mixStaysSmall(s, p, sepia);
  // Reads and writes through one plain view: mixing two views of the buffer runs far slower.
  const bytes = new Uint8Array(pixels.buffer, pixels.byteOffset, pixels.length);
  // The table as doubles, so reading it needs no conversion.
  const levels = Float64Array.from(table);
  for (let i = 0; i < bytes.length; i += 4) {
    let r = levels[bytes[i]];
    let g = levels[bytes[i + 1]];
    let b = levels[bytes[i + 2]];
    const y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    // Grayscale overrides the saturation step.
    if (grayscale) {
      r = y;
      g = y;
      b = y;
    } else {
      r = y + (r - y) * s;
      g = y + (g - y) * s;
      b = y + (b - y) * s;
    }
    if (sepia) {
      const toneR = 0.393 * r + 0.769 * g + 0.189 * b;
      const toneG = 0.349 * r + 0.686 * g + 0.168 * b;
      const toneB = 0.272 * r + 0.534 * g + 0.131 * b;
      r += (toneR - r) * p;
      g += (toneG - g) * p;
      b += (toneB - b) * p;
    }
    if (invert) {
      r = 255 - r;
      g = 255 - g;
      b = 255 - b;
    }
    // No clamping between the steps: the store does it once, here.
    if (small) {
      storeByte(bytes, i, r);
      storeByte(bytes, i + 1, g);
      storeByte(bytes, i + 2, b);
    } else {
      pixels[i] = r;
      pixels[i + 1] = g;
      pixels[i + 2] = b;
    }
  }
}
