import { useEffect, useState } from 'react';

/**
 * A count that follows `total`, but grows by at most `step` a frame, so a long list added at
 * once is rendered and laid out over several frames instead of in one long task. A small
 * addition shows at once; the count falls with `total` at once.
 */
export function useGrowingCount(total: number, step: number): number {
  const [shown, setShown] = useState(0);
  const current = Math.min(total, shown + step);
  useEffect(() => {
    if (current === shown) return undefined;
    const frame = requestAnimationFrame(() => setShown(current));
    return () => cancelAnimationFrame(frame);
  }, [current, shown]);
  return current;
}
