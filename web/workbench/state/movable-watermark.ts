import type { WatermarkSpec } from '../../engine/types';
import type { FileEdit } from '../../pipeline/types';

/** The movable watermark that the refine tools create: centred white text. */
export const defaultPointWatermark: WatermarkSpec = {
  kind: 'text',
  text: '@水印',
  fontSize: 48,
  color: '#ffffff',
  opacity: 0.8,
  angle: 0,
  layout: 'point',
  x: 0.5,
  y: 0.5,
};

/** A centred movable logo; the only member a kind switch keeps is the logo itself. */
export function movableImageWatermark(image: Blob | null | undefined): WatermarkSpec {
  return { kind: 'image', image: image ?? null, scale: 0.25, opacity: 0.8, angle: 0, layout: 'point', x: 0.5, y: 0.5 };
}

export const pointWatermarkOf = (edit: FileEdit | undefined): WatermarkSpec | undefined =>
  edit?.watermark?.layout === 'point' ? edit.watermark : undefined;

export const hasLogo = (watermark: WatermarkSpec): boolean => watermark.image != null && watermark.image.size > 0;
