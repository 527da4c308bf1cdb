/**
 * The change from `before` to `after` bytes as a whole percent, halves toward positive
 * infinity: "+3%", "-75%", "0%". Empty when there is no size to compare against.
 */
export function formatPercentDelta(before: number, after: number): string {
  // Multiplying first keeps exact halves exact (25 of 1000 is 2.5, not 2.4999…).
  const ratio = ((after - before) * 100) / before;
  if (!Number.isFinite(ratio)) return '';
  const rounded = Math.floor(ratio + 0.5);
  return `${rounded > 0 ? '+' : ''}${rounded === 0 ? 0 : rounded}%`;
}
