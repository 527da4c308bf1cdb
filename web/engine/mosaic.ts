import { blurRegion } from './box-blur';
import { cropToPixels } from './geometry';
import { roundHalfUp } from './rounding';
import { wholeAtLeast } from './pixel-values';
import type { CropRect, MosaicSpec, PixelRect } from './types';

/** A region's pixels inside the image, or none when it would be under 2 × 2 pixels. */
export function regionToPixels(region: CropRect, width: number, height: number): PixelRect | undefined {
  // Same mapping as a crop: position rounded half up then kept inside, size from the fraction.
  const rect = cropToPixels(region, width, height);
  return rect.width >= 2 && rect.height >= 2 ? rect : undefined;
}

/** Blocks tiled from the region's own corner; edge blocks are cut, means round half up. */
export function pixelateRegion(pixels: Uint8ClampedArray, width: number, rect: PixelRect, size: number): void {
  const edge = wholeAtLeast(size, 2);
  const right = rect.x + rect.width;
  const bottom = rect.y + rect.height;
  for (let top = rect.y; top < bottom; top += edge) {
    const blockBottom = Math.min(bottom, top + edge);
    for (let left = rect.x; left < right; left += edge) {
      const blockRight = Math.min(right, left + edge);
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let y = top; y < blockBottom; y++) {
        for (let at = (y * width + left) * 4, end = (y * width + blockRight) * 4; at < end; at += 4) {
          r += pixels[at];
          g += pixels[at + 1];
          b += pixels[at + 2];
          a += pixels[at + 3];
        }
      }
      const count = (blockBottom - top) * (blockRight - left);
      r = roundHalfUp(r / count);
      g = roundHalfUp(g / count);
      b = roundHalfUp(b / count);
      a = roundHalfUp(a / count);
      for (let y = top; y < blockBottom; y++) {
        for (let at = (y * width + left) * 4, end = (y * width + blockRight) * 4; at < end; at += 4) {
          pixels[at] = r;
          pixels[at + 1] = g;
          pixels[at + 2] = b;
          pixels[at + 3] = a;
        }
      }
    }
  }
}

/** Regions in list order, each on what the ones before it left. */
export function applyMosaic(pixels: Uint8ClampedArray, width: number, height: number, mosaic: MosaicSpec): void {
  for (const region of mosaic.regions) {
    const rect = regionToPixels(region, width, height);
    if (rect === undefined) continue;
    if (mosaic.mode === 'blur') blurRegion(pixels, width, height, rect, wholeAtLeast(mosaic.blurRadius ?? 8, 1));
    else pixelateRegion(pixels, width, rect, mosaic.pixelSize ?? 10);
  }
}
