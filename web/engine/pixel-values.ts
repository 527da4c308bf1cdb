// Value rules shared by the pixel operations. Their byte buffers are Uint8ClampedArray,
// whose stores already clamp to 0..255, round an exact half to the even neighbour and
// store not-a-number as 0; arithmetic before a store stays in doubles.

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
