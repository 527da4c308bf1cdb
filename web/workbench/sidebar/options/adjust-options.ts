import { adjustNeutral } from '../../../engine/color-adjust';
import type { AdjustNumberField } from '../../../engine/color-adjust';
import type { AdjustSpec } from '../../../engine/types';
import type { TextKey } from '../../../i18n/zh-strings';

export interface AdjustPreset {
  labelKey: TextKey;
  adjust: AdjustSpec;
}

export const adjustPresets: readonly AdjustPreset[] = [
  { labelKey: 'adjust.presetOriginal', adjust: {} },
  { labelKey: 'adjust.presetBw', adjust: { grayscale: true, contrast: 110 } },
  { labelKey: 'adjust.presetSepia', adjust: { sepia: 80, brightness: 103 } },
  { labelKey: 'adjust.presetVivid', adjust: { saturation: 135, contrast: 108 } },
  { labelKey: 'adjust.presetSoft', adjust: { brightness: 106, saturation: 90 } },
];

/** Same number of fields, and every field of the preset with the same value in the record. */
export function isActivePreset(preset: AdjustSpec, adjust: AdjustSpec): boolean {
  const presetEntries = Object.entries(preset);
  return (
    presetEntries.length === Object.keys(adjust).length &&
    presetEntries.every(([field, value]) => Object.hasOwn(adjust, field) && adjust[field as keyof AdjustSpec] === value)
  );
}

export interface AdjustSlider {
  field: Exclude<AdjustNumberField, 'sepia'>;
  labelKey: TextKey;
  id: string;
  min: number;
  max: number;
  step: number;
  neutral: number;
  /** How the label shows the value: rounded with "%", rounded bare, or as it is with "px". */
  shown: 'percent' | 'whole' | 'pixels';
}

export const adjustSliders: readonly AdjustSlider[] = [
  { field: 'brightness', labelKey: 'adjust.brightness', id: 'adj-brightness', min: 20, max: 200, step: 1, neutral: adjustNeutral.brightness, shown: 'percent' },
  { field: 'contrast', labelKey: 'adjust.contrast', id: 'adj-contrast', min: 20, max: 200, step: 1, neutral: adjustNeutral.contrast, shown: 'percent' },
  { field: 'saturation', labelKey: 'adjust.saturation', id: 'adj-saturation', min: 0, max: 200, step: 1, neutral: adjustNeutral.saturation, shown: 'percent' },
  { field: 'sharpen', labelKey: 'adjust.sharpen', id: 'adj-sharpen', min: 0, max: 100, step: 1, neutral: adjustNeutral.sharpen, shown: 'whole' },
  { field: 'blur', labelKey: 'adjust.blur', id: 'adj-blur', min: 0, max: 10, step: 0.5, neutral: adjustNeutral.blur, shown: 'pixels' },
];

export function shownSliderValue(slider: AdjustSlider, value: number): string {
  switch (slider.shown) {
    case 'percent':
      return `${Math.round(value)}%`;
    case 'whole':
      return String(Math.round(value));
    case 'pixels':
      return `${value}px`;
  }
}

/** The one value the sepia box stores when checked. */
export const sepiaOn = 80;

/** Every control change starts from these, so they are present after the first one. */
export const adjustControlBase: Readonly<AdjustSpec> = {
  brightness: adjustNeutral.brightness,
  contrast: adjustNeutral.contrast,
  saturation: adjustNeutral.saturation,
};
