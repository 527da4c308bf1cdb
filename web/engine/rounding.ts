/** Nearest whole number, an exact half going up (166.5 gives 167). */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

/** A number limited to 0..1; not-a-number gives 0. */
export function clampUnit(value: number): number {
  if (Number.isNaN(value)) return 0;
  return Math.min(1, Math.max(0, value));
}
