import { roundHalfUp } from './rounding';
import type { ImageSize, Placement, StitchLayout, StitchOptions } from './types';

export const STITCH_EMPTY_MESSAGE = '拼长图至少需要一张图片';

export function stitchLayout(sizes: ImageSize[], options: Pick<StitchOptions, 'direction' | 'gap'>): StitchLayout {
  if (sizes.length === 0) throw new Error(STITCH_EMPTY_MESSAGE);
  const gap = Math.max(0, roundHalfUp(options.gap));
  const vertical = options.direction === 'vertical';
  // Along the stacking axis each image keeps its aspect at the smallest common edge.
  const common = Math.min(...sizes.map((s) => (vertical ? s.width : s.height)));
  let cursor = 0;
  const placements: Placement[] = sizes.map((s) => {
    const along = vertical
      ? Math.max(1, roundHalfUp((s.height * common) / s.width))
      : Math.max(1, roundHalfUp((s.width * common) / s.height));
    const placement = vertical
      ? { width: common, height: along, x: 0, y: cursor }
      : { width: along, height: common, x: cursor, y: 0 };
    cursor += along + gap;
    return placement;
  });
  const length = Math.max(1, cursor - gap);
  return {
    canvasSize: vertical ? { width: common, height: length } : { width: length, height: common },
    placements,
  };
}
