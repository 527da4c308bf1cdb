import type { CropRect } from '../../engine/types';
import { isLargeEnough, MIN_OUTLINE_SIDE, rectStyle } from './stage-geometry';

/** The outline of the rectangle being drawn, once both sides are big enough to see. */
export function DraftRect({ rect }: { rect: CropRect | null }) {
  if (rect === null || !isLargeEnough(rect, MIN_OUTLINE_SIDE)) return null;
  return <div className="region-rect crop" style={rectStyle(rect)} />;
}
