import { cropToPixels, rotatedBounds } from './geometry';
import { createSurface, getContext2D, type Bitmap, type ImageSource, type Surface } from './surface';
import type { CropRect, TransformSpec } from './types';

/** Without a crop the caller's own bitmap comes back, so the caller closes it once. */
export function applyCrop(bitmap: Bitmap, crop: CropRect | undefined): Bitmap | Surface {
  if (crop === undefined) return bitmap;
  const rect = cropToPixels(crop, bitmap.width, bitmap.height);
  const surface = createSurface(rect.width, rect.height);
  getContext2D(surface).drawImage(bitmap, rect.x, rect.y, rect.width, rect.height, 0, 0, rect.width, rect.height);
  return surface;
}

/** Whether the transform moves any pixel: a turn by other than a whole circle, or a flip. */
export function turns(transform: TransformSpec | undefined): boolean {
  const degrees = (transform?.rotate ?? 0) + (transform?.rotateFree ?? 0);
  return degrees % 360 !== 0 || transform?.flipH === true || transform?.flipV === true;
}

/** Flips act in the source's own orientation, before the turn. Always a new surface. */
export function applyTransform(source: ImageSource, transform: TransformSpec | undefined): Surface {
  const degrees = (transform?.rotate ?? 0) + (transform?.rotateFree ?? 0);
  const size = rotatedBounds({ width: source.width, height: source.height }, degrees);
  const surface = createSurface(size.width, size.height);
  const context = getContext2D(surface);
  context.save();
  context.translate(size.width / 2, size.height / 2);
  context.rotate((degrees * Math.PI) / 180);
  context.scale(transform?.flipH ? -1 : 1, transform?.flipV ? -1 : 1);
  context.drawImage(source, -source.width / 2, -source.height / 2);
  context.restore();
  return surface;
}
