import { assertCanvasFits } from './output-limits';

export type Surface = OffscreenCanvas | HTMLCanvasElement;
export type Context2D = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;
/** A decoded input image, already upright. */
export type Bitmap = ImageBitmap;
export type ImageSource = Bitmap | Surface;

export const NO_CONTEXT_MESSAGE = '无法创建 Canvas 2D 上下文';

const offscreenAvailable = (): boolean => typeof OffscreenCanvas !== 'undefined';

export function createSurface(width: number, height: number): Surface {
  assertCanvasFits(width, height);
  if (offscreenAvailable()) return new OffscreenCanvas(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

/**
 * Runs the draws recorded on a surface now (the engine defers them until a read): until then
 * each holds the image it draws, so a closed bitmap's pixels would stay in memory.
 */
export function runRecordedDraws(surface: Surface): void {
  getContext2D(surface).getImageData(0, 0, 1, 1);
}

/** Gives a surface's pixels back now rather than at a later collection; it is not used again. */
export function releaseSurface(surface: Surface): void {
  surface.width = 0;
  surface.height = 0;
}

export function isOffscreenSurface(surface: Surface): surface is OffscreenCanvas {
  return offscreenAvailable() && surface instanceof OffscreenCanvas;
}

export function getContext2D(surface: Surface): Context2D {
  const context = surface.getContext('2d') as Context2D | null;
  if (context === null) throw new Error(NO_CONTEXT_MESSAGE);
  return context;
}

export function encodeSurface(surface: Surface, type: string, quality: number): Promise<Blob> {
  if (isOffscreenSurface(surface)) return surface.convertToBlob({ type, quality });
  return new Promise((resolve, reject) => {
    surface.toBlob(
      (blob) => (blob === null ? reject(new Error(`编码为 ${type} 失败`)) : resolve(blob)),
      type,
      quality,
    );
  });
}
