import { clampUnit, roundHalfUp } from './rounding';
import type { BoxSize } from './tile-grid';
import type { WatermarkSpec } from './types';

export const DEFAULT_LOGO_SCALE = 0.2;
export const DEFAULT_OPACITY = 0.5;
export const DEFAULT_MARGIN = 24;
export const DEFAULT_FONT_FAMILY = 'sans-serif';

/** The logo follows the output's width only and keeps its own aspect. */
export function logoSize(outputWidth: number, logo: BoxSize, scale: number | null | undefined): BoxSize {
  const width = Math.max(1, roundHalfUp(outputWidth * clampUnit(scale ?? DEFAULT_LOGO_SCALE)));
  const height = Math.max(1, roundHalfUp((width * logo.height) / logo.width));
  return { width, height };
}

export const watermarkAlpha = (spec: WatermarkSpec): number => clampUnit(spec.opacity ?? DEFAULT_OPACITY);

export const watermarkRadians = (spec: WatermarkSpec): number => ((spec.angle ?? 0) * Math.PI) / 180;

export const tileGap = (spec: WatermarkSpec): number => Math.max(0, spec.margin ?? DEFAULT_MARGIN);

/** Centre of the point layout in output pixels. */
export function pointCentre(spec: WatermarkSpec, width: number, height: number): { x: number; y: number } {
  return { x: clampUnit(spec.x ?? 0.5) * width, y: clampUnit(spec.y ?? 0.5) * height };
}

export function watermarkFont(spec: WatermarkSpec): string {
  return `${spec.fontSize}px ${spec.fontFamily?.trim() || DEFAULT_FONT_FAMILY}`;
}

export interface TextBox {
  width: number;
  ascent: number;
  descent: number;
}

/** Ink that measures exactly 0 (or is not reported) falls back to shares of the font size. */
export function textBox(
  metrics: Pick<TextMetrics, 'width'> & Partial<Pick<TextMetrics, 'actualBoundingBoxAscent' | 'actualBoundingBoxDescent'>>,
  fontSize: number,
): TextBox {
  const ascent = metrics.actualBoundingBoxAscent;
  const descent = metrics.actualBoundingBoxDescent;
  return {
    width: metrics.width,
    ascent: ascent === undefined || ascent === 0 ? fontSize : ascent,
    descent: descent === undefined || descent === 0 ? 0.25 * fontSize : descent,
  };
}

export const boxOfText = (box: TextBox): BoxSize => ({ width: box.width, height: box.ascent + box.descent });
