import type { ProcessOptions } from '../engine/types';
import { optionsForIndex } from './options-for-index';
import type { InputFile } from './process-file';
import type { BatchOptions } from './types';

/** One file of a run list with its options, at its position in that list. */
export interface BatchEntry {
  file: InputFile;
  options: ProcessOptions;
  position: number;
}

/**
 * A run list handed out in order, each file as soon as it is ready. `take` resolves with the
 * next entry, or undefined once none is left; `size` is the list's length as far as known yet.
 */
export interface BatchSource {
  take(): Promise<BatchEntry | undefined>;
  size(): number;
}

/** A list whose files are all at hand. */
export function listSource(files: readonly InputFile[], options: BatchOptions): BatchSource {
  let next = 0;
  return {
    take: () => {
      if (next >= files.length) return Promise.resolve(undefined);
      const position = next++;
      return Promise.resolve({ file: files[position], options: optionsForIndex(options, position), position });
    },
    size: () => files.length,
  };
}

/**
 * A list whose files are still on their way (HEIC photos being converted), handed out in the
 * order given: an arrival that yields nothing is dropped before any position is counted past it,
 * so the files after it are numbered as if it had never been queued.
 */
export function arrivingSource(arrivals: readonly Promise<Omit<BatchEntry, 'position'> | undefined>[]): BatchSource {
  let dropped = 0;
  for (const arrival of arrivals) void arrival.then((entry) => (entry === undefined ? dropped++ : undefined));
  let next = 0;
  let position = 0;
  // Each take waits for the one before it, so entries leave in order whatever order they arrive in.
  let previous: Promise<unknown> = Promise.resolve();
  return {
    take: () => {
      const taken = previous.then(async () => {
        while (next < arrivals.length) {
          const entry = await arrivals[next++];
          if (entry !== undefined) return { ...entry, position: position++ };
        }
        return undefined;
      });
      previous = taken;
      return taken;
    },
    size: () => arrivals.length - dropped,
  };
}
