import type { WatermarkSpec } from '../../../engine/types';

/** The text watermark the panel starts from; no font family, position or point layout. */
export const defaultTileWatermark: Readonly<WatermarkSpec> = {
  kind: 'text',
  text: '@水印',
  fontSize: 36,
  color: '#ffffff',
  opacity: 0.5,
  angle: -30,
  layout: 'tile',
  margin: 48,
};

/** A logo watermark before a file is chosen; logo tiles stand upright, so no angle. */
export const newImageWatermark: Readonly<WatermarkSpec> = {
  kind: 'image',
  scale: 0.2,
  opacity: 0.5,
  layout: 'tile',
  margin: 48,
};

export const watermarkKinds = [
  { kind: 'off', labelKey: 'wm.off' },
  { kind: 'text', labelKey: 'wm.text' },
  { kind: 'image', labelKey: 'wm.image' },
] as const;

export type WatermarkKindShown = (typeof watermarkKinds)[number]['kind'];

export const logoTypes = 'image/png,image/webp,image/jpeg';

export const watermarkFields = {
  fontSize: { id: 'wm-size', min: 4 },
  opacity: { id: 'wm-opacity', min: 0, max: 100, step: 1, default: 0.5 },
  angle: { id: 'wm-angle', min: -180, max: 180 },
  scale: { id: 'wm-scale', min: 2, max: 60, step: 1, default: 0.2 },
  imageOpacity: { id: 'wm-image-opacity', min: 0, max: 100, step: 1, default: 0.5 },
  margin: { id: 'wm-margin', min: 0, default: 24 },
} as const;
