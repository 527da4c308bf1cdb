/** One mark's top-left corner, relative to the output's centre in the rotated frame. */
export interface TilePoint {
  x: number;
  y: number;
}

export interface BoxSize {
  width: number;
  height: number;
}

/**
 * About 8 µs a mark in Chromium: a million marks is a few seconds. Beyond that the
 * step is so small that the marks blur into a texture, and a batch would seem to hang.
 */
export const MAX_TILE_MARKS = 1_000_000;

export const tooDenseMessage = (count: number): string =>
  `平铺水印过密:需要绘制 ${count} 个水印,最多 ${MAX_TILE_MARKS} 个,请增大水印尺寸或间距`;

/** Counted before the list is built, so a refused grid costs no memory. */
export function tileGrid(diagonal: number, box: BoxSize, gap: number): TilePoint[] {
  const sx = Math.max(1, box.width + gap);
  const sy = Math.max(1, box.height + gap);
  const columns = Math.ceil(diagonal / sx) + 2;
  const rows = Math.ceil(diagonal / sy) + 2;
  if (columns * rows > MAX_TILE_MARKS) throw new Error(tooDenseMessage(columns * rows));
  const left = -(columns * sx) / 2;
  const top = -(rows * sy) / 2;
  const points: TilePoint[] = [];
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < columns; c++) points.push({ x: left + c * sx, y: top + r * sy });
  }
  return points;
}
