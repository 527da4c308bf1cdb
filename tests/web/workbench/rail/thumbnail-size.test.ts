import { describe, expect, it } from 'vitest';
import { thumbnailSize } from '../../../../web/workbench/rail/thumbnail-size';

describe('thumbnailSize', () => {
  it.each([
    ['a landscape photo fills the box by its height', [4000, 3000], 36, [48, 36]],
    ['a portrait photo fills it by its width', [3000, 4000], 72, [72, 96]],
    ['a square one is the box', [500, 500], 36, [36, 36]],
    ['a picture smaller than the box keeps its size', [30, 20], 36, [30, 20]],
    ['a thin strip keeps at least one pixel across', [10000, 10], 36, [10000, 10]],
    ['a panorama keeps its shape', [16000, 2000], 36, [288, 36]],
  ])('%s', (_, [width, height], box, [expectedWidth, expectedHeight]) => {
    expect(thumbnailSize({ width, height }, box)).toEqual({ width: expectedWidth, height: expectedHeight });
  });
});
