import { createSurface, getContext2D, type ImageSource, type Surface } from './surface';

/** A new surface holding the whole source stretched to width × height, smoothed at high quality. */
export function scaledCopy(source: ImageSource, width: number, height: number): Surface {
  const surface = createSurface(width, height);
  const context = getContext2D(surface);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(source, 0, 0, width, height);
  return surface;
}
