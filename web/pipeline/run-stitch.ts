import type { OutputSpec, ProcessOptions, StitchOptions } from '../engine/types';
import { errorText } from './error-text';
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

export async function runStitch(state: StitchJobState, setters: StitchJobSetters, direction: StitchDirection): Promise<void> {
  if (state.queue.length < 2 || state.stitching) return;
  const errorName = state.translate('stitch.errorName');
  setters.setStitching(true);
  setters.setStitchReport(null);
  try {
    const result = await stitchImages(state.queue, stitchOptionsFor(direction, state.options));
    setters.setStitchReport({ results: [result], errors: [] });
  } catch (error) {
    setters.setStitchReport({ results: [], errors: [{ name: errorName, message: errorText(error) }] });
  } finally {
    setters.setStitching(false);
  }
}
