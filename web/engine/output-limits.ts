// What the engine can hold: a canvas larger than these comes out blank, and an encoder
// given a larger image writes a cut copy without an error, so both are checked first.

/** Chromium's canvas bounds (102's side limit; newer engines allow more). */
export const CANVAS_MAX_SIDE = 32767;
export const CANVAS_MAX_AREA = 268_435_456;

export interface EncoderLimit {
  format: string;
  label: string;
  maxSide: number;
}

/** Each output format's longest side, in the order formats are offered. */
export const ENCODER_LIMITS: readonly EncoderLimit[] = [
  { format: 'image/webp', label: 'WebP', maxSide: 16383 },
  { format: 'image/jpeg', label: 'JPEG', maxSide: 65500 },
  { format: 'image/png', label: 'PNG', maxSide: CANVAS_MAX_SIDE },
];

const formatNumber = (value: number): string => value.toLocaleString('en-US');

export function canvasFits(width: number, height: number): boolean {
  return width <= CANVAS_MAX_SIDE && height <= CANVAS_MAX_SIDE && width * height <= CANVAS_MAX_AREA;
}

/** Throws unless a canvas of this size can exist. */
export function assertCanvasFits(width: number, height: number): void {
  if (canvasFits(width, height)) return;
  throw new Error(
    `图片尺寸 ${width}×${height} 超出画布上限(每边最多 ${CANVAS_MAX_SIDE} 像素,` +
      `总共最多 ${formatNumber(CANVAS_MAX_AREA)} 像素),任何输出格式都无法保存`,
  );
}

/** Throws unless `format` can hold an image of this size, naming the formats that can. */
export function assertEncoderFits(width: number, height: number, format: string): void {
  const limit = ENCODER_LIMITS.find((entry) => entry.format === format);
  if (limit === undefined || (width <= limit.maxSide && height <= limit.maxSide)) return;
  const holders = ENCODER_LIMITS.filter((entry) => width <= entry.maxSide && height <= entry.maxSide);
  throw new Error(
    `图片尺寸 ${width}×${height} 超出 ${limit.label} 的上限(每边最多 ${limit.maxSide} 像素),` +
      `请改用 ${holders.map((entry) => entry.label).join(' 或 ')} 格式`,
  );
}
