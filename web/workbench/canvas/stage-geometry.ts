// The edit stage's arithmetic: where the image sits, where a pointer lands on it, and the
// rectangles and handle placement drawn over it. Pure, so the rules are tested alone.
import { isNeutralAdjust } from '../../engine/color-adjust';
import { composeCrop } from '../../engine/geometry';
import { clampUnit } from '../../engine/rounding';
import type { CropRect, MosaicSpec, ProcessOptions, WatermarkSpec } from '../../engine/types';
import { DEFAULT_LOGO_SCALE, DEFAULT_OPACITY } from '../../engine/watermark-geometry';
import type { TextKey } from '../../i18n/zh-strings';
import type { FileEdit } from '../../pipeline/types';
import { mosaicRegionCount } from '../state/selectors';

export const clamp01 = clampUnit;

export interface Size {
  width: number;
  height: number;
}

/** The shown image's placement inside the stage's content box, in pixels. */
export interface ImageBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

/** A plain record of inline style values, in the shape React's `style` takes. */
export type StyleRecord = Readonly<Record<string, string | number>>;

/** "contain": scaled to fit without cropping (small images grow), centred. */
export function imageBox(natural: Size, stage: Size): ImageBox | undefined {
  if (natural.width === 0 || natural.height === 0 || stage.width === 0 || stage.height === 0) return undefined;
  const s = Math.min(stage.width / natural.width, stage.height / natural.height);
  const width = natural.width * s;
  const height = natural.height * s;
  return { left: (stage.width - width) / 2, top: (stage.height - height) / 2, width, height };
}

/**
 * A pointer position as fractions of the image box; `origin` is the stage's content-box
 * origin on screen. A press beside the image lands on its nearest edge.
 */
export function pointerFraction(pointer: Point, origin: Point, box: ImageBox | undefined): Point | undefined {
  if (box === undefined) return undefined;
  return {
    x: clamp01((pointer.x - (origin.x + box.left)) / box.width),
    y: clamp01((pointer.y - (origin.y + box.top)) / box.height),
  };
}

export interface CropRatioPreset {
  value: string;
  labelKey: TextKey;
}

export const cropRatioPresets: readonly CropRatioPreset[] = [
  { value: 'free', labelKey: 'crop.ratioFree' },
  { value: '1', labelKey: 'crop.ratio1' },
  { value: '1.3333', labelKey: 'crop.ratio43' },
  { value: '1.7778', labelKey: 'crop.ratio169' },
  { value: '0.5625', labelKey: 'crop.ratio916' },
];

/** Width-to-height ratio in pixels, or none for a free rectangle. */
export function ratioOf(choice: string): number | undefined {
  if (choice === 'free') return undefined;
  const value = Number.parseFloat(choice);
  return Number.isFinite(value) ? value : undefined;
}

const TINY = 0.000001;
const signOf = (value: number): number => (value < 0 ? -1 : 1);

/**
 * The rectangle from drag start `s` to `c`. With a ratio, the longer side (measured in the
 * shown image's pixels through `imageAspect`) decides and the other follows; the far edge
 * may run past 1, which the engine cuts later.
 */
export function dragRect(s: Point, c: Point, ratio: number | undefined, imageAspect: number): CropRect {
  let dx = c.x - s.x;
  let dy = c.y - s.y;
  if (ratio !== undefined) {
    const k = ratio * imageAspect;
    if (Math.abs(dx) / (Math.abs(dy) || TINY) > k) dy = (Math.abs(dx) / (k || TINY)) * signOf(dy);
    else dx = Math.abs(dy) * k * signOf(dx);
  }
  return {
    x: clamp01(dx >= 0 ? s.x : s.x + dx),
    y: clamp01(dy >= 0 ? s.y : s.y + dy),
    width: clamp01(Math.abs(dx)),
    height: clamp01(Math.abs(dy)),
  };
}

/** A drawn rectangle smaller than this on either side adds nothing. */
export const MIN_DRAWN_SIDE = 0.02;
/** The outline of a rectangle being drawn shows from this size on. */
export const MIN_OUTLINE_SIDE = 0.005;

export const isLargeEnough = (rect: CropRect, side: number): boolean => rect.width >= side && rect.height >= side;

/** The drawn rectangle is a part of what is shown, which is the crop the shown image was made with. */
export function cropAfterDrag(shownCrop: CropRect | undefined, drawn: CropRect): CropRect {
  return shownCrop === undefined ? drawn : composeCrop(shownCrop, drawn);
}

/** Where `crop` of the source lies on an image that shows `shownCrop` of it. */
export function cropOnShown(shownCrop: CropRect | undefined, crop: CropRect): CropRect {
  if (shownCrop === undefined || shownCrop.width === 0 || shownCrop.height === 0) return crop;
  return {
    x: (crop.x - shownCrop.x) / shownCrop.width,
    y: (crop.y - shownCrop.y) / shownCrop.height,
    width: crop.width / shownCrop.width,
    height: crop.height / shownCrop.height,
  };
}

export function mosaicAfterDrag(current: MosaicSpec | undefined, drawn: CropRect): MosaicSpec {
  const region: CropRect = { x: drawn.x, y: drawn.y, width: drawn.width, height: drawn.height };
  return {
    ...current,
    mode: current?.mode ?? 'pixelate',
    pixelSize: current?.pixelSize ?? 24,
    regions: [...(current?.regions ?? []), region],
  };
}

/** The options would leave the image as it is; format and quality do not count. */
export function showNoopHint(options: ProcessOptions, edit: FileEdit | undefined): boolean {
  const transform = options.transform ?? {};
  return (
    options.watermark === undefined &&
    options.rename === undefined &&
    options.output.resize === undefined &&
    options.output.icoSizes === undefined &&
    isNeutralAdjust(options.adjust ?? {}) &&
    !transform.rotate &&
    !transform.rotateFree &&
    !transform.flipH &&
    !transform.flipV &&
    edit?.crop === undefined &&
    mosaicRegionCount(edit) === 0
  );
}

export function boxStyle(box: ImageBox): StyleRecord {
  return { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` };
}

export function rectStyle(rect: CropRect): StyleRecord {
  return { left: `${rect.x * 100}%`, top: `${rect.y * 100}%`, width: `${rect.width * 100}%`, height: `${rect.height * 100}%` };
}

/** The text handle's font: the watermark's output size scaled as the image is shown, never below 8. */
export function handleFontPx(watermark: WatermarkSpec, box: ImageBox | undefined, naturalWidth: number): number {
  const f = box === undefined || naturalWidth === 0 ? 0 : ((watermark.fontSize ?? 0) * box.width) / naturalWidth;
  return Math.max(8, f);
}

export const handleLogoPx = (watermark: WatermarkSpec, box: ImageBox | undefined): number =>
  box === undefined ? 0 : (watermark.scale ?? DEFAULT_LOGO_SCALE) * box.width;

export function watermarkHandleStyle(watermark: WatermarkSpec, fontPx: number, logoPx: number): StyleRecord {
  const place = {
    left: `${(watermark.x ?? 0.5) * 100}%`,
    top: `${(watermark.y ?? 0.5) * 100}%`,
    transform: `translate(-50%, -50%) rotate(${watermark.angle ?? 0}deg)`,
    opacity: watermark.opacity ?? DEFAULT_OPACITY,
  };
  if (watermark.kind === 'image') return { ...place, width: `${logoPx}px` };
  return { ...place, color: watermark.color ?? '#000000', fontSize: `${fontPx}px` };
}

/** The text the handle shows for a text watermark. */
export function handleText(watermark: WatermarkSpec, fallback: string): string {
  const text = (watermark.text ?? '').trim();
  return text === '' ? fallback : text;
}
