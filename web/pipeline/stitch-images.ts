import { decodeImage } from '../engine/decode';
import { encodeOutput } from '../engine/encode';
import { outputFileName } from '../engine/naming';
import { normalizeOutputSpec } from '../engine/output-spec';
import { STITCH_EMPTY_MESSAGE, stitchLayout } from '../engine/stitch-layout';
import { createSurface, getContext2D, type Bitmap } from '../engine/surface';
import type { ProcessResult, StitchOptions } from '../engine/types';
import type { InputFile } from './process-file';

/** Every image decoded at once, drawn into one long image; bitmaps are closed however it ends. */
export async function stitchImages(files: readonly InputFile[], options: StitchOptions): Promise<ProcessResult> {
  if (files.length === 0) throw new Error(STITCH_EMPTY_MESSAGE);
  const output = normalizeOutputSpec(options.output);
  const decodes = files.map((file) => decodeImage(file));
  try {
    // Rejects with the first decode to fail.
    const bitmaps = await Promise.all(decodes);
    const layout = stitchLayout(bitmaps, options);
    const surface = createSurface(layout.canvasSize.width, layout.canvasSize.height);
    const context = getContext2D(surface);
    context.fillStyle = options.background;
    context.fillRect(0, 0, surface.width, surface.height);
    layout.placements.forEach((place, i) => context.drawImage(bitmaps[i], place.x, place.y, place.width, place.height));
    const blob = await encodeOutput(surface, output);
    return {
      name: outputFileName(`stitched-${files.length}.png`, output.format),
      sourceName: files.map((file) => file.name).join('+'),
      originalSize: files.reduce((sum, file) => sum + file.size, 0),
      blob,
      width: layout.canvasSize.width,
      height: layout.canvasSize.height,
      format: output.format,
    };
  } finally {
    const settled = await Promise.allSettled(decodes);
    for (const outcome of settled) if (outcome.status === 'fulfilled') (outcome.value as Bitmap).close();
  }
}
