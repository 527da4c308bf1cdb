import { boxBlur } from '../engine/box-blur';
import { applyColorAdjust, isNeutralAdjust } from '../engine/color-adjust';
import { applyMosaic } from '../engine/mosaic';
import { applySharpen } from '../engine/sharpen';
import { getContext2D, type Surface } from '../engine/surface';
import type { ProcessOptions } from '../engine/types';

const isSet = (value: number | null | undefined): value is number => value !== undefined && value !== null && value !== 0;

/**
 * Colour, sharpen, blur, then mosaic, over one read and one write of the surface's pixels;
 * when nothing would change, the pixels are not read at all.
 */
export function applyPixelStage(surface: Surface, options: ProcessOptions): void {
  const adjust = options.adjust !== undefined && !isNeutralAdjust(options.adjust) ? options.adjust : undefined;
  const mosaic = options.mosaic !== undefined && options.mosaic.regions.length > 0 ? options.mosaic : undefined;
  if (adjust === undefined && mosaic === undefined) return;
  const { width, height } = surface;
  const context = getContext2D(surface);
  const image = context.getImageData(0, 0, width, height);
  const pixels = image.data;
  if (adjust !== undefined) {
    applyColorAdjust(pixels, adjust);
    if (isSet(adjust.sharpen)) applySharpen(pixels, width, height, adjust.sharpen);
    if (isSet(adjust.blur)) boxBlur(pixels, width, height, adjust.blur);
  }
  if (mosaic !== undefined) applyMosaic(pixels, width, height, mosaic);
  context.putImageData(image, 0, 0);
}
