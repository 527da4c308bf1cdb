// The preview shows the source turned and flipped; a crop is drawn on that view but belongs to
// the upright source, so a rectangle is carried through the turn one way or the other.
import type { CropRect, TransformSpec } from '../../engine/types';

interface Turn {
  quarters: number;
  flipH: boolean;
  flipV: boolean;
}

/** Quarter turns clockwise and flips; none where a free angle leaves no rectangle mapping. */
function turnOf(transform: TransformSpec | undefined): Turn | undefined {
  const degrees = (transform?.rotate ?? 0) + (transform?.rotateFree ?? 0);
  if (!Number.isFinite(degrees) || degrees % 90 !== 0) return undefined;
  return { quarters: (((degrees / 90) % 4) + 4) % 4, flipH: transform?.flipH === true, flipV: transform?.flipV === true };
}

type Point = readonly [number, number];

// The engine flips first, then turns clockwise.
function forward([u, v]: Point, turn: Turn): Point {
  let p: Point = [turn.flipH ? 1 - u : u, turn.flipV ? 1 - v : v];
  for (let i = 0; i < turn.quarters; i++) p = [1 - p[1], p[0]];
  return p;
}

function backward([s, t]: Point, turn: Turn): Point {
  let p: Point = [s, t];
  for (let i = 0; i < turn.quarters; i++) p = [p[1], 1 - p[0]];
  return [turn.flipH ? 1 - p[0] : p[0], turn.flipV ? 1 - p[1] : p[1]];
}

function mapRect(rect: CropRect, map: (p: Point) => Point): CropRect {
  const [ax, ay] = map([rect.x, rect.y]);
  const [bx, by] = map([rect.x + rect.width, rect.y + rect.height]);
  return { x: Math.min(ax, bx), y: Math.min(ay, by), width: Math.abs(bx - ax), height: Math.abs(by - ay) };
}

/** A rectangle drawn on the turned view, as fractions of the unturned image. */
export function unturnRect(rect: CropRect, transform: TransformSpec | undefined): CropRect {
  const turn = turnOf(transform);
  return turn === undefined ? rect : mapRect(rect, (p) => backward(p, turn));
}

/** A rectangle of the unturned image, where it shows on the turned view. */
export function turnRect(rect: CropRect, transform: TransformSpec | undefined): CropRect {
  const turn = turnOf(transform);
  return turn === undefined ? rect : mapRect(rect, (p) => forward(p, turn));
}
