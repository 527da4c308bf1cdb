import { createSurface, encodeSurface, getContext2D, type Surface } from './surface';
import type { NormalizedOutput } from './types';

/** JPEG is flattened on a copy, so the surface keeps its transparency for the icon images. */
export function encodeOutput(surface: Surface, output: NormalizedOutput): Promise<Blob> {
  if (output.format !== 'image/jpeg') return encodeSurface(surface, output.format, output.quality);
  const flat = createSurface(surface.width, surface.height);
  const context = getContext2D(flat);
  context.fillStyle = output.jpegBackground;
  context.fillRect(0, 0, flat.width, flat.height);
  context.drawImage(surface, 0, 0);
  return encodeSurface(flat, 'image/jpeg', output.quality);
}
