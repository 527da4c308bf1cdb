// Value rules shared by the pixel operations. Their byte buffers are Uint8ClampedArray,
// whose stores already clamp to 0..255, round an exact half to the even neighbour and
// store not-a-number as 0; arithmetic before a store stays in doubles.

// Adding and taking away 1.5 × 2^52 rounds a double to a whole number, an exact half to even.
const ROUND_SHIFT = 6755399441055744;

/**
 * The same byte store into a plain byte array, for values known to stay within ±2^30.
 * Hot loops use it because the clamped array's stores branch on the value, and those
 * branches mispredict wherever an image clips.
 */
export function storeByte(bytes: Uint8Array, at: number, value: number): void {
  const whole = (value + ROUND_SHIFT - ROUND_SHIFT) | 0; // not-a-number gives 0
  const positive = whole & ~(whole >> 31);
  // Above 255 this is all ones, which a byte stores as 255.
  bytes[at] = positive | ((255 - positive) >> 31);
}

/** 0 below 0, 255 above 255, else the value unrounded; not-a-number passes through. */
export function clampByte(value: number): number {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return value;
}

/** A radius or block size: floored and raised to its minimum; not-a-number gives the minimum. */
export function wholeAtLeast(value: number, minimum: number): number {
  const whole = Math.floor(value);
  return whole >= minimum ? whole : minimum;
}
