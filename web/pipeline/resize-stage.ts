import { applyResizeSpec, fitLongestEdge } from '../engine/geometry';
import { scaledCopy } from '../engine/scale';
import type { ImageSource, Surface } from '../engine/surface';
import type { NormalizedOutput } from '../engine/types';

/** A resize record always wins over maxEdge; an unchanged size draws nothing and gives the source back. */
export function resizeStage<Source extends ImageSource>(source: Source, output: NormalizedOutput): Source | Surface {
  const size = { width: source.width, height: source.height };
  const target = output.resize !== undefined ? applyResizeSpec(size, output.resize) : fitLongestEdge(size, output.maxEdge);
  if (target.width === size.width && target.height === size.height) return source;
  return scaledCopy(source, target.width, target.height);
}
