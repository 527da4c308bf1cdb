import type { ProcessOptions } from '../engine/types';
import type { BatchOptions } from './types';

export function optionsForIndex(options: BatchOptions, index: number): ProcessOptions {
  if (!Array.isArray(options)) return options as ProcessOptions;
  const list = options as readonly (ProcessOptions | null | undefined)[];
  return list[index] ?? (list[list.length - 1] as ProcessOptions);
}
