import type { TextKey } from '../../i18n/zh-strings';

export type BatchTabId = 'export' | 'adjust' | 'transform' | 'watermark' | 'recipes';
export type RefineTabId = 'crop' | 'mosaic' | 'watermark';

export const batchTabs: readonly { id: BatchTabId; labelKey: TextKey }[] = [
  { id: 'export', labelKey: 'tab.export' },
  { id: 'adjust', labelKey: 'tab.adjust' },
  { id: 'transform', labelKey: 'tab.transform' },
  { id: 'watermark', labelKey: 'tab.watermark' },
  { id: 'recipes', labelKey: 'tab.recipes' },
];

/** The strip of single-image mode; each id is a canvas tool. */
export const refineTabs: readonly { id: RefineTabId; labelKey: TextKey }[] = [
  { id: 'crop', labelKey: 'tab.crop' },
  { id: 'mosaic', labelKey: 'tab.mosaic' },
  { id: 'watermark', labelKey: 'tab.moveWatermark' },
];
