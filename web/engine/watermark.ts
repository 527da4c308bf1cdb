import { getContext2D, type Bitmap, type Context2D, type Surface } from './surface';
import { tileGrid, type BoxSize, type TilePoint } from './tile-grid';
import {
  boxOfText,
  logoSize,
  pointCentre,
  textBox,
  tileGap,
  watermarkAlpha,
  watermarkFont,
  watermarkRadians,
} from './watermark-geometry';
import { decodeWatermarkImage } from './watermark-image';
import type { WatermarkSpec } from './types';

export const MISSING_LOGO_MESSAGE = '图片水印未选择水印图片,请在面板中上传透明 PNG';

/**
 * Draws from the identity transform, so nothing left on the surface moves the mark,
 * and gives the surface back with its drawing state as it was, also after a failure.
 */
function inWatermarkFrame(surface: Surface, spec: WatermarkSpec, draw: (context: Context2D) => void): void {
  const context = getContext2D(surface);
  context.save();
  try {
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalCompositeOperation = 'source-over';
    context.globalAlpha = watermarkAlpha(spec);
    draw(context);
  } finally {
    context.restore();
  }
}

/**
 * Top-left corners of the marks, in a frame turned about the layout's anchor:
 * the output's centre for the grid, the chosen point for one mark centred on it.
 */
function placeMarks(context: Context2D, surface: Surface, spec: WatermarkSpec, box: BoxSize): TilePoint[] {
  const tiled = spec.layout === 'tile';
  const points = tiled
    ? tileGrid(Math.hypot(surface.width, surface.height), box, tileGap(spec))
    : [{ x: -box.width / 2, y: -box.height / 2 }];
  const anchor = tiled ? { x: surface.width / 2, y: surface.height / 2 } : pointCentre(spec, surface.width, surface.height);
  context.translate(anchor.x, anchor.y);
  context.rotate(watermarkRadians(spec));
  return points;
}

export function drawImageWatermark(surface: Surface, logo: Bitmap, spec: WatermarkSpec): void {
  const size = logoSize(surface.width, logo, spec.scale);
  inWatermarkFrame(surface, spec, (context) => {
    for (const p of placeMarks(context, surface, spec, size)) context.drawImage(logo, p.x, p.y, size.width, size.height);
  });
}

export function drawTextWatermark(surface: Surface, spec: WatermarkSpec): void {
  const text = (spec.text ?? '').trim();
  const fontSize = spec.fontSize ?? Number.NaN;
  // A size the font cannot take would silently draw in whatever font the surface had.
  if (text === '' || !(fontSize > 0)) return;
  inWatermarkFrame(surface, spec, (context) => {
    context.fillStyle = spec.color ?? '#000000';
    context.textAlign = 'left';
    context.textBaseline = 'alphabetic';
    context.font = watermarkFont(spec);
    const box = textBox(context.measureText(text), fontSize);
    // The text is filled at its baseline, the ascent below the box's top.
    for (const p of placeMarks(context, surface, spec, boxOfText(box))) context.fillText(text, p.x, p.y + box.ascent);
  });
}

/** The missing-logo check comes before anything is decoded or drawn. */
export async function drawWatermark(surface: Surface, spec: WatermarkSpec): Promise<void> {
  if (spec.kind !== 'image') {
    drawTextWatermark(surface, spec);
    return;
  }
  const logo = spec.image;
  if (logo === undefined || logo === null || logo.size === 0) throw new Error(MISSING_LOGO_MESSAGE);
  drawImageWatermark(surface, await decodeWatermarkImage(logo), spec);
}
