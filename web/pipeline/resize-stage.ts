import { applyResizeSpec, fitLongestEdge } from '../engine/geometry';
import { createSurface, getContext2D, type Surface } from '../engine/surface';
import type { NormalizedOutput } from '../engine/types';

/** A resize record always wins over maxEdge; an unchanged size draws nothing. */
export function resizeStage(surface: Surface, output: NormalizedOutput): Surface {
  const size = { width: surface.width, height: surface.height };
  const target = output.resize !== undefined ? applyResizeSpec(size, output.resize) : fitLongestEdge(size, output.maxEdge);
  if (target.width === size.width && target.height === size.height) return surface;
  const resized = createSurface(target.width, target.height);
  const context = getContext2D(resized);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(surface, 0, 0, target.width, target.height);
  return resized;
}
