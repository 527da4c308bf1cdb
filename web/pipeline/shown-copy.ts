import { declaredUprightSize } from '../engine/declared-size';
import { decodeImage } from '../engine/decode';
import { createSurface, encodeSurface, getContext2D, releaseSurface } from '../engine/surface';
import { sharedPixelBudget, withinBudget, type PixelBudget } from './pixel-budget';

/** Pictures up to this many pixels are shown as they are: one costs the page no more than a photo. */
export const SHOWN_AS_IS_PIXELS = 4096 * 4096;
/** The longest side of the copy that a larger picture is shown as. */
export const SHOWN_EDGE = 2048;

export interface ShownPicture {
  blob: Blob;
  /** The picture's own width when `blob` is a smaller copy of it. */
  copyOfWidth?: number;
}

/**
 * What the page shows for a picture: the picture itself, or, when its header declares more than
 * SHOWN_AS_IS_PIXELS, a PNG copy at most SHOWN_EDGE on a side. The copy's decode is at full size
 * inside the engine for a moment, so it waits for room in the budget like any other decode.
 */
export async function shownCopy(picture: Blob, budget: PixelBudget = sharedPixelBudget()): Promise<ShownPicture> {
  const size = await declaredUprightSize(picture).catch(() => undefined);
  if (size === undefined || size.width * size.height <= SHOWN_AS_IS_PIXELS) return { blob: picture };
  const scale = SHOWN_EDGE / Math.max(size.width, size.height);
  // Only the width is asked for, so the copy keeps the decoded picture's own shape.
  const resizeWidth = Math.max(1, Math.round(size.width * scale));
  return withinBudget(budget, size.width * size.height, async () => {
    const bitmap = await decodeImage(picture, { resizeWidth, resizeQuality: 'medium' });
    try {
      const surface = createSurface(bitmap.width, bitmap.height);
      try {
        getContext2D(surface).drawImage(bitmap, 0, 0);
        return { blob: await encodeSurface(surface, 'image/png', 1), copyOfWidth: size.width };
      } finally {
        releaseSurface(surface);
      }
    } finally {
      bitmap.close();
    }
  });
}

/**
 * Resolves once the picture behind `url` is decoded and ready to paint. A picture put on screen
 * undecoded is decoded while the engine draws the next frame, and the page's thread waits for
 * that frame: a 12 MP photo holds it for a third of a second. Never rejects: a picture that
 * cannot be decoded is shown as the engine shows it.
 */
export async function decodedForShow(url: string): Promise<void> {
  if (typeof Image === 'undefined') return;
  const image = new Image();
  image.src = url;
  await image.decode().catch(() => undefined);
}
