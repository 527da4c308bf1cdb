import { declaredUprightSize } from '../engine/declared-size';
import { decodeImage } from '../engine/decode';
import { encodeOutput } from '../engine/encode';
import { outputFileName } from '../engine/naming';
import { assertCanvasFits, assertEncoderFits } from '../engine/output-limits';
import { normalizeOutputSpec } from '../engine/output-spec';
import { STITCH_EMPTY_MESSAGE, stitchLayout } from '../engine/stitch-layout';
import { createSurface, getContext2D, releaseSurface, runRecordedDraws, type Surface } from '../engine/surface';
import type { ImageSize, ProcessResult, StitchLayout, StitchOptions } from '../engine/types';
import { filePixels, sharedPixelBudget, withinBudget, type PixelBudget } from './pixel-budget';
import type { InputFile } from './process-file';

/** Each input's size as its header declares it upright; a file whose header says nothing is decoded alone to learn it. */
async function inputSizes(files: readonly InputFile[], budget: PixelBudget): Promise<ImageSize[]> {
  const sizes: ImageSize[] = [];
  for (const file of files) {
    const declared = await declaredUprightSize(file).catch(() => undefined);
    if (declared !== undefined) {
      sizes.push(declared);
      continue;
    }
    const measured = await withinBudget(budget, await filePixels(file), async () => {
      const bitmap = await decodeImage(file);
      const size = { width: bitmap.width, height: bitmap.height };
      bitmap.close();
      return size;
    });
    sizes.push(measured);
  }
  return sizes;
}

/**
 * Draws the inputs into `surface` one at a time, each closed before the next is decoded. An input
 * that decodes at another size than planned is given back by index with its real size.
 */
async function drawInputs(files: readonly InputFile[], sizes: readonly ImageSize[], layout: StitchLayout, surface: Surface): Promise<{ index: number; size: ImageSize } | undefined> {
  const context = getContext2D(surface);
  for (const [index, file] of files.entries()) {
    const bitmap = await decodeImage(file);
    try {
      if (bitmap.width !== sizes[index].width || bitmap.height !== sizes[index].height) return { index, size: { width: bitmap.width, height: bitmap.height } };
      const place = layout.placements[index];
      context.drawImage(bitmap, place.x, place.y, place.width, place.height);
      runRecordedDraws(surface);
    } finally {
      bitmap.close();
    }
  }
  return undefined;
}

/**
 * One long image of the inputs. Their declared sizes are checked against the output's limits
 * before any of them is decoded; then, within the page's budget, they are decoded one at a time
 * into the output, so it holds no more than the output and one input.
 */
export async function stitchImages(files: readonly InputFile[], options: StitchOptions, budget: PixelBudget = sharedPixelBudget()): Promise<ProcessResult> {
  if (files.length === 0) throw new Error(STITCH_EMPTY_MESSAGE);
  const output = normalizeOutputSpec(options.output);
  const sizes = await inputSizes(files, budget);
  // A header that did not tell the decoded size is corrected and the image laid out again.
  for (;;) {
    const layout = stitchLayout(sizes, options);
    const { width, height } = layout.canvasSize;
    assertCanvasFits(width, height);
    assertEncoderFits(width, height, output.format);
    const largest = Math.max(...sizes.map((size) => size.width * size.height));
    const outcome = await withinBudget(budget, width * height + largest, async () => {
      const surface = createSurface(width, height);
      const context = getContext2D(surface);
      context.fillStyle = options.background;
      context.fillRect(0, 0, width, height);
      try {
        const misplanned = await drawInputs(files, sizes, layout, surface);
        if (misplanned !== undefined) return misplanned;
        return { blob: await encodeOutput(surface, output, { flattenInPlace: true }) };
      } finally {
        releaseSurface(surface);
      }
    });
    if ('index' in outcome) {
      sizes[outcome.index] = outcome.size;
      continue;
    }
    return {
      name: outputFileName(`stitched-${files.length}.png`, output.format),
      sourceName: files.map((file) => file.name).join('+'),
      originalSize: files.reduce((sum, file) => sum + file.size, 0),
      blob: outcome.blob,
      width,
      height,
      format: output.format,
    };
  }
}
