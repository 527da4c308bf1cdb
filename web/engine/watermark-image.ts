import type { Bitmap } from './surface';

/**
 * One decode per logo object in this context, pending or settled. A failed decode
 * stays, so every later use of the same logo fails the same way.
 */
export const watermarkImageCache = new WeakMap<Blob, Promise<Bitmap>>();

/** No orientation option and no message of our own: the decoder's default and its own error. */
export function decodeWatermarkImage(logo: Blob): Promise<Bitmap> {
  const cached = watermarkImageCache.get(logo);
  if (cached !== undefined) return cached;
  const decode = createImageBitmap(logo);
  watermarkImageCache.set(logo, decode);
  return decode;
}
