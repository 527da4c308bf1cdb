import type { PixelSize } from '../../engine/declared-size';

/**
 * The size a thumbnail is drawn at: the picture's own shape, its shorter side as long as the
 * box it fills (so a cover fit shows the same part as the full picture would), never larger
 * than the picture itself.
 */
export function thumbnailSize(source: PixelSize, boxPx: number): PixelSize {
  const scale = Math.min(1, boxPx / Math.min(source.width, source.height));
  return {
    width: Math.max(1, Math.round(source.width * scale)),
    height: Math.max(1, Math.round(source.height * scale)),
  };
}
