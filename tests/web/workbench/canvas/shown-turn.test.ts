import { describe, expect, it } from 'vitest';
import type { CropRect, TransformSpec } from '../../../../web/engine/types';
import { turnRect, unturnRect } from '../../../../web/workbench/canvas/shown-turn';

const close = (actual: CropRect, expected: CropRect) => {
  for (const key of ['x', 'y', 'width', 'height'] as const) expect(actual[key]).toBeCloseTo(expected[key], 9);
};

// The upper-left quarter's left half of a source: x 0..0.25, y 0..0.5.
const drawnOnSource: CropRect = { x: 0, y: 0, width: 0.25, height: 0.5 };

describe('a rectangle through the preview turn', () => {
  const cases: [string, TransformSpec | undefined, CropRect][] = [
    ['no transform', undefined, drawnOnSource],
    ['quarter turn clockwise: the left edge becomes the top', { rotate: 90 }, { x: 0.5, y: 0, width: 0.5, height: 0.25 }],
    ['half turn', { rotate: 180 }, { x: 0.75, y: 0.5, width: 0.25, height: 0.5 }],
    ['three quarters', { rotate: 270 }, { x: 0, y: 0.75, width: 0.5, height: 0.25 }],
    ['horizontal flip', { rotate: 0, flipH: true }, { x: 0.75, y: 0, width: 0.25, height: 0.5 }],
    ['vertical flip', { rotate: 0, flipV: true }, { x: 0, y: 0.5, width: 0.25, height: 0.5 }],
    ['flip, then a quarter turn', { rotate: 90, flipH: true }, { x: 0.5, y: 0.75, width: 0.5, height: 0.25 }],
    ['a free angle adding up to a right angle', { rotate: 0, rotateFree: -90 }, { x: 0, y: 0.75, width: 0.5, height: 0.25 }],
    ['a free angle that is no right angle is left as drawn', { rotate: 90, rotateFree: 10 }, drawnOnSource],
  ];
  it.each(cases)('%s', (_name, transform, shown) => {
    close(turnRect(drawnOnSource, transform), shown);
    close(unturnRect(shown, transform), drawnOnSource);
  });

  it('keeps a 16:9 rectangle drawn on a turned 1200×1600 view 16:9 in the output', () => {
    // Drawn on the turned view (1200 wide, 1600 high): 1200 × 675 pixels.
    const drawn = { x: 0, y: 0.1, width: 1, height: 675 / 1600 };
    const onSource = unturnRect(drawn, { rotate: 90 });
    // The source is 1600 × 1200: the crop is 675 × 1200, which the quarter turn makes 1200 × 675.
    expect(onSource.width * 1600).toBeCloseTo(675, 6);
    expect(onSource.height * 1200).toBeCloseTo(1200, 6);
  });
});
