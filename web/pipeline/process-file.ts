import { declaredSize } from '../engine/declared-size';
import { decodeImage } from '../engine/decode';
import { encodeOutput } from '../engine/encode';
import { renderIco } from '../engine/ico';
import { applyRename, outputFileName } from '../engine/naming';
import { assertCanvasFits } from '../engine/output-limits';
import { normalizeOutputSpec } from '../engine/output-spec';
import { releaseSurface, type Surface } from '../engine/surface';
import { applyCrop, applyTransform, turns } from '../engine/transform';
import type { ProcessOptions, ProcessResult } from '../engine/types';
import { drawWatermark } from '../engine/watermark';
import { declaredPixels } from './pixel-budget';
import { applyPixelStage } from './pixel-stage';
import { resizeStage } from './resize-stage';

/** The input file as the pipeline sees it: bytes with a name. */
export type InputFile = Blob & { readonly name: string };

/** Waits until the pixels a file declares may be decoded beside the others in flight. */
export type AdmitPixels = (pixels: number) => Promise<void>;

/**
 * One file through the fixed stages. Every stage's error passes on unchanged;
 * the decoded bitmap is closed as soon as it is drawn, and however the call ends.
 * With `admit`, the decode waits for room for the file's declared pixels.
 */
export async function processFile(file: InputFile, options: ProcessOptions, index = 0, admit?: AdmitPixels): Promise<ProcessResult> {
  const output = normalizeOutputSpec(options.output);
  // No stage could hold it, so it is refused before the decoder allocates its frame.
  const declared = await declaredSize(file);
  if (declared !== undefined) assertCanvasFits(declared.width, declared.height);
  await admit?.(declaredPixels(declared));
  const bitmap = await decodeImage(file);
  // Every surface made here, given back when the call ends: an idle worker may not collect its
  // garbage for a long time, and each of a large picture's surfaces is as large as its frame.
  const made: Surface[] = [];
  const track = (surface: Surface): Surface => {
    made.push(surface);
    return surface;
  };
  try {
    const cropped = applyCrop(bitmap, options.crop);
    // Without a turn or flip the resize draws straight from the crop or the decoded frame, so a
    // photo is not first copied whole; the later stages still get a surface of their own.
    const upright = turns(options.transform) ? track(applyTransform(cropped, options.transform)) : cropped;
    const resized = resizeStage(upright, output);
    const surface = track(resized === bitmap ? applyTransform(bitmap, undefined) : (resized as Surface));
    // Frames not read again go as soon as the engine has drawn them (at the next read of `surface`),
    // not at a later collection: a large one would otherwise stay beside every later stage.
    bitmap.close();
    for (const step of [cropped, upright]) if (step !== bitmap && step !== surface) releaseSurface(step as Surface);
    applyPixelStage(surface, options);
    if (options.watermark !== undefined) await drawWatermark(surface, options.watermark);
    // The icon images first, from the surface's own transparency, so the encode may flatten it in place.
    const ico = output.icoSizes === undefined ? undefined : await renderIco(surface, output.icoSizes);
    const blob = await encodeOutput(surface, output, { flattenInPlace: true });
    const renamed = outputFileName(file.name, output.format);
    const name = options.rename === undefined ? renamed : applyRename(renamed, index, options.rename);
    return {
      name,
      sourceName: file.name,
      originalSize: file.size,
      blob,
      width: surface.width,
      height: surface.height,
      format: output.format,
      ...(ico !== undefined && { ico }),
    };
  } finally {
    bitmap.close();
    made.forEach(releaseSurface);
  }
}
