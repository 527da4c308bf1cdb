import type { OutputSpec, ProcessOptions, StitchOptions } from '../engine/types';
import { errorText } from './error-text';
import { convertHeicFile, isHeicFile } from './heic';
import { stitchImages } from './stitch-images';
import type { BatchReport, Translate } from './types';

export type StitchDirection = 'vertical' | 'horizontal';

/** What the stitch job reads from the workbench when a stitch button is pressed. */
export interface StitchJobState {
  queue: readonly File[];
  options: ProcessOptions;
  translate: Translate;
  stitching: boolean;
}

export interface StitchJobSetters {
  setStitching(stitching: boolean): void;
  setStitchReport(report: BatchReport | null): void;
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

export async function runStitch(state: StitchJobState, setters: StitchJobSetters, direction: StitchDirection): Promise<void> {
  if (state.queue.length < 2 || state.stitching) return;
  const errorName = state.translate('stitch.errorName');
  const heicMessage = state.translate('error.heic');
  setters.setStitching(true);
  setters.setStitchReport(null);
  try {
    const files = await convertForStitch(state.queue, heicMessage);
    const result = await stitchImages(files, stitchOptionsFor(direction, state.options));
    setters.setStitchReport({ results: [result], errors: [] });
  } catch (error) {
    setters.setStitchReport({ results: [], errors: [{ name: errorName, message: errorText(error) }] });
  } finally {
    setters.setStitching(false);
  }
}
