import { assertEncoderFits } from './output-limits';
import type { RgbaRows } from './png-chunks';
import { encodeSmallPng, type PixelSource } from './png-encode';
import { createSurface, encodeSurface, getContext2D, type Surface } from './surface';
import type { NormalizedOutput } from './types';

// An engine that cannot write a type writes PNG instead; the file must be what its record says.
function checkedType(blob: Blob, format: string): Blob {
  if (blob.type !== format) throw new Error(`无法编码为 ${format}`);
  return blob;
}

export interface EncodeChoices {
  /** The caller needs the surface no more, so JPEG's background goes under it in place of a copy. */
  flattenInPlace?: boolean;
}

/** A picture up to this many pixels is read back once and kept for the PNG writer's reads. */
const WHOLE_READ_PIXELS = 1 << 24;

/** The surface's pixels for the PNG writer; a larger picture is read a band at a time as asked, so no second full copy is held. */
export function surfacePixels(surface: Surface): PixelSource {
  const context = getContext2D(surface);
  const { width, height } = surface;
  const stride = width * 4;
  const read = (top: number, rows: number): RgbaRows => ({ data: context.getImageData(0, top, width, rows).data, width, height: rows, stride });
  let whole: RgbaRows | undefined;
  return {
    width,
    height,
    read(top, rows) {
      if (width * height > WHOLE_READ_PIXELS) return read(top, rows);
      whole ??= read(0, height);
      return { data: whole.data.subarray(top * stride, (top + rows) * stride), width, height: rows, stride };
    },
  };
}

/** JPEG is flattened on a copy unless told otherwise, so the surface keeps its transparency. */
export async function encodeOutput(surface: Surface, output: NormalizedOutput, choices: EncodeChoices = {}): Promise<Blob> {
  assertEncoderFits(surface.width, surface.height, output.format);
  if (output.format === 'image/png') return encodeSmallPng(surfacePixels(surface));
  if (output.format !== 'image/jpeg') return checkedType(await encodeSurface(surface, output.format, output.quality), output.format);
  if (choices.flattenInPlace === true) {
    // The background goes under the picture as one pixel stretched over it: the engine composites
    // a drawn image under the surface quickly, where a filled rectangle takes a slow path that
    // costs more than the encode itself (about 300 ms on a 1920 px photo).
    const background = createSurface(1, 1);
    const fill = getContext2D(background);
    fill.fillStyle = output.jpegBackground;
    fill.fillRect(0, 0, 1, 1);
    const context = getContext2D(surface);
    context.save();
    context.globalCompositeOperation = 'destination-over';
    context.imageSmoothingEnabled = false;
    context.drawImage(background, 0, 0, surface.width, surface.height);
    context.restore();
    return checkedType(await encodeSurface(surface, 'image/jpeg', output.quality), output.format);
  }
  const flat = createSurface(surface.width, surface.height);
  const context = getContext2D(flat);
  context.fillStyle = output.jpegBackground;
  context.fillRect(0, 0, flat.width, flat.height);
  context.drawImage(surface, 0, 0);
  return checkedType(await encodeSurface(flat, 'image/jpeg', output.quality), output.format);
}
