import { buildIco, type IcoEntry } from './ico-container';
import { roundHalfUp } from './rounding';
import { scaledCopy } from './scale';
import { encodeSurface, type Surface } from './surface';

/** Rounded, a half up, then limited to 1..256; not-a-number gives 1. */
export function iconEdge(size: number): number {
  const edge = roundHalfUp(size);
  if (Number.isNaN(edge)) return 1;
  return Math.min(256, Math.max(1, edge));
}

/** One square PNG per size, in the order given, the image stretched to the square. */
export async function renderIco(surface: Surface, sizes: readonly number[]): Promise<Blob> {
  const entries: IcoEntry[] = [];
  for (const requested of sizes) {
    const size = iconEdge(requested);
    const png = await encodeSurface(scaledCopy(surface, size, size), 'image/png', 1);
    entries.push({ size, png: new Uint8Array(await png.arrayBuffer()) });
  }
  return buildIco(entries);
}
