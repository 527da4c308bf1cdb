import type { OutputFormat, ResizeSpec } from '../../../engine/types';
import type { TextKey } from '../../../i18n/zh-strings';
import type { StitchDirection } from '../../../pipeline/run-stitch';

/** Button labels are the same in both languages. */
export const outputFormats: readonly { format: OutputFormat; label: string }[] = [
  { format: 'image/webp', label: 'WebP' },
  { format: 'image/jpeg', label: 'JPG' },
  { format: 'image/png', label: 'PNG' },
];

export type ResizePresetValue = 'none' | 'p50' | 'p75' | 'l1920' | 'l1600' | 'l1080' | 'l750' | 'custom';

export interface ResizePreset {
  value: ResizePresetValue;
  labelKey: TextKey;
  /** What the entry stores as `output.resize`; none removes it. */
  resize: ResizeSpec | undefined;
}

export const customEdgeDefault = 1920;

export const resizePresets: readonly ResizePreset[] = [
  { value: 'none', labelKey: 'resize.none', resize: undefined },
  { value: 'p50', labelKey: 'resize.p50', resize: { mode: 'percent', value: 50 } },
  { value: 'p75', labelKey: 'resize.p75', resize: { mode: 'percent', value: 75 } },
  { value: 'l1920', labelKey: 'resize.l1920', resize: { mode: 'longest', value: 1920 } },
  { value: 'l1600', labelKey: 'resize.l1600', resize: { mode: 'longest', value: 1600 } },
  { value: 'l1080', labelKey: 'resize.l1080', resize: { mode: 'longest', value: 1080 } },
  { value: 'l750', labelKey: 'resize.l750', resize: { mode: 'longest', value: 750 } },
  { value: 'custom', labelKey: 'resize.custom', resize: { mode: 'longest', value: customEdgeDefault } },
];

/** The entry a stored resize reads as: the first exact preset, else "custom". */
export function presetForResize(resize: ResizeSpec | undefined): ResizePresetValue {
  if (resize === undefined) return 'none';
  const match = resizePresets.find(
    (preset) => preset.value !== 'custom' && preset.resize !== undefined && preset.resize.mode === resize.mode && preset.resize.value === resize.value,
  );
  return match?.value ?? 'custom';
}

/** The custom field stores its number, or the default edge for an empty field or 0. */
export function customEdgeResize(typed: number | null): ResizeSpec {
  return { mode: 'longest', value: typed === null || typed === 0 ? customEdgeDefault : typed };
}

export const qualityField = { id: 'quality', min: 1, max: 100, step: 1, default: 0.85 } as const;

export const icoSizes: readonly number[] = [16, 32, 48, 256];

export type RenameModeValue = 'keep' | 'sequence' | 'prefix' | 'suffix';

export const renameModes: readonly { value: RenameModeValue; labelKey: TextKey }[] = [
  { value: 'keep', labelKey: 'rename.keep' },
  { value: 'sequence', labelKey: 'rename.sequence' },
  { value: 'prefix', labelKey: 'rename.prefix' },
  { value: 'suffix', labelKey: 'rename.suffix' },
];

export const renameStartField = { id: 'rename-start', min: 0, default: 1 } as const;

export const stitchDirections: readonly { direction: StitchDirection; labelKey: TextKey }[] = [
  { direction: 'vertical', labelKey: 'stitch.vertical' },
  { direction: 'horizontal', labelKey: 'stitch.horizontal' },
];
