import type { OutputSpec, ProcessOptions, StitchOptions } from '../engine/types';
import { errorText } from './error-text';
import { convertHeicFile, isHeicFile } from './heic';
import { stitchImages } from './stitch-images';
import type { BatchReport, Translate } from './types';

export type StitchDirection = 'vertical' | 'horizontal';

/** What a stitch works on: the queue and options as they were when it started. */
export interface StitchJobInput {
  queue: readonly File[];
  options: ProcessOptions;
  direction: StitchDirection;
  /** The translator of the language current at the start. */
  translate: Translate;
}

export const STITCH_GAP = 8;
export const STITCH_BACKGROUND = '#ffffff';

export function stitchOptionsFor(direction: StitchDirection, options: ProcessOptions): StitchOptions {
  const { resize: _resize, ...output }: OutputSpec = options.output;
  return { direction, gap: STITCH_GAP, background: STITCH_BACKGROUND, output };
}

/** The web view cannot decode HEIC, so those files are converted first, as for a run. */
function convertForStitch(queue: readonly File[], heicMessage: string): Promise<File[]> {
  return Promise.all(
    queue.map((file) =>
      isHeicFile(file)
        ? convertHeicFile(file).catch(() => {
            throw new Error(`${file.name}:${heicMessage}`);
          })
        : file,
    ),
  );
}

/** Stitches the queue in its order; the report holds the one result, or one error under "stitch.errorName". */
export async function runStitch(input: StitchJobInput): Promise<BatchReport> {
  const errorName = input.translate('stitch.errorName');
  const heicMessage = input.translate('error.heic');
  try {
    const files = await convertForStitch(input.queue, heicMessage);
    const result = await stitchImages(files, stitchOptionsFor(input.direction, input.options));
    return { results: [result], errors: [] };
  } catch (error) {
    return { results: [], errors: [{ name: errorName, message: errorText(error) }] };
  }
}
