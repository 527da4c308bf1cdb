import { roundHalfUp } from '../../engine/rounding';
import type { ProgressState } from '../../pipeline/types';

/** Finished share in whole percent, halves up; 0 while nothing is to be done. */
export function progressPercent(progress: ProgressState): number {
  return progress.total === 0 ? 0 : roundHalfUp((progress.done / progress.total) * 100);
}
