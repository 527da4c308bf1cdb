import type { ProcessOptions, WatermarkSpec } from '../engine/types';

/** A watermark as stored: the logo travels as a data URL instead of a blob. */
export type StoredWatermark = Omit<WatermarkSpec, 'image'> & { imageDataUrl?: string };

/** The batch options as stored in a recipe. */
export type StoredOptions = Omit<ProcessOptions, 'watermark'> & { watermark?: StoredWatermark };

export interface Recipe {
  id: string;
  name: string;
  savedAt: number;
  options: StoredOptions;
}

/** Why storage refused to write the list: over its quota, or for another reason (storage turned off). */
export type StorageRefusal = 'full' | 'refused';
