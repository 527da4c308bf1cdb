import { applyResizeSpec, fitLongestEdge } from '../engine/geometry';
import { scaledCopy } from '../engine/scale';
import type { Surface } from '../engine/surface';
import type { NormalizedOutput } from '../engine/types';

/** A resize record always wins over maxEdge; an unchanged size draws nothing. */
export function resizeStage(surface: Surface, output: NormalizedOutput): Surface {
  const size = { width: surface.width, height: surface.height };
  const target = output.resize !== undefined ? applyResizeSpec(size, output.resize) : fitLongestEdge(size, output.maxEdge);
  if (target.width === size.width && target.height === size.height) return surface;
  return scaledCopy(surface, target.width, target.height);
}
