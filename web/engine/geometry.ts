import { clampUnit, roundHalfUp } from './rounding';
import type { CropRect, ImageSize, PixelRect, ResizeSpec } from './types';

/** The extent comes from the width fraction alone, then is cut at the image's edge. */
export function cropToPixels(crop: CropRect, width: number, height: number): PixelRect {
  const x = Math.min(roundHalfUp(clampUnit(crop.x) * width), width - 1);
  const y = Math.min(roundHalfUp(clampUnit(crop.y) * height), height - 1);
  const w = Math.max(1, roundHalfUp(clampUnit(crop.width) * width));
  const h = Math.max(1, roundHalfUp(clampUnit(crop.height) * height));
  return { x, y, width: Math.min(w, width - x), height: Math.min(h, height - y) };
}

/** A rectangle drawn on an already cropped view, as fractions of the uncropped image. */
export function composeCrop(outer: CropRect, inner: CropRect): CropRect {
  return {
    x: clampUnit(outer.x + inner.x * outer.width),
    y: clampUnit(outer.y + inner.y * outer.height),
    width: clampUnit(inner.width * outer.width),
    height: clampUnit(inner.height * outer.height),
  };
}

const atLeastOne = (value: number): number => Math.max(1, roundHalfUp(value));

export function fitLongestEdge(size: ImageSize, limit: number | undefined): ImageSize {
  if (limit === undefined || !(limit > 0)) return size;
  const longest = Math.max(size.width, size.height);
  if (longest <= limit) return size;
  const k = limit / longest;
  return { width: atLeastOne(size.width * k), height: atLeastOne(size.height * k) };
}

export function applyResizeSpec(size: ImageSize, resize: ResizeSpec | undefined): ImageSize {
  if (resize === undefined || !(resize.value > 0)) return size;
  const { width, height } = size;
  const v = resize.value;
  switch (resize.mode) {
    case 'percent': {
      // The factor first: 50 px at 29 % is 50 × 0.29 = 14.4999…, so 14, not 15.
      const f = v / 100;
      return { width: atLeastOne(width * f), height: atLeastOne(height * f) };
    }
    case 'width':
      return { width: atLeastOne(v), height: atLeastOne((v * height) / width) };
    case 'height':
      return { width: atLeastOne((v * width) / height), height: atLeastOne(v) };
    default:
      return fitLongestEdge(size, v);
  }
}

/** No special case for right angles: the residue of cos and sin stays far below a half. */
export function rotatedBounds(size: ImageSize, degrees: number): ImageSize {
  const a = (degrees * Math.PI) / 180;
  const c = Math.abs(Math.cos(a));
  const s = Math.abs(Math.sin(a));
  return {
    width: atLeastOne(size.width * c + size.height * s),
    height: atLeastOne(size.width * s + size.height * c),
  };
}
