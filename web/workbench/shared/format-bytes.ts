const UNITS = ['KB', 'MB', 'GB'] as const;

/** A byte count for display: "1023 B", "1.5 KB", "100 KB", "2048 GB". */
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  // Dividing by 1024 is exact, so the halves-up rounding sees the true value; the number of
  // decimals is fixed before rounding, so 99.95 reads "100.0", never the next unit.
  if (value >= 100) return `${Math.floor(value + 0.5)} ${UNITS[unit]}`;
  const tenths = Math.floor(value * 10 + 0.5);
  return `${Math.floor(tenths / 10)}.${tenths % 10} ${UNITS[unit]}`;
}
