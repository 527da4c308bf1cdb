import { describe, expect, it } from 'vitest';
import { enStrings } from '../../../web/i18n/en-strings';
import { stringTables } from '../../../web/i18n/string-tables';
import { zhStrings } from '../../../web/i18n/zh-strings';

// Every key of the workbench, by group, in table order.
const keysByGroup: Record<string, string[]> = {
  app: ['name', 'tagline'],
  lang: ['toggle'],
  mode: ['batch', 'single'],
  rail: ['title', 'clear'],
  drop: ['title', 'hint'],
  file: ['remove', 'viewHint', 'hasEdits'],
  canvas: [
    'title', 'editingTitle', 'closeStitch', 'metaOriginal', 'metaLive', 'metaResult', 'chipBefore',
    'chipAfter', 'noopHint', 'empty', 'emptyPrivacy', 'compareHint', 'emptySelection',
  ],
  view: ['compare'],
  tool: ['crop', 'mosaic', 'watermark', 'moveWatermark'],
  crop: ['ratioFree', 'ratio1', 'ratio43', 'ratio169', 'ratio916', 'rectLabel', 'hint'],
  mosaic: ['hint'],
  edit: ['chipCrop', 'chipMosaic', 'clearMarks', 'rendering', 'renderFailed'],
  single: [
    'hint', 'cropHint', 'currentCrop', 'clearCrop', 'mosaicHint', 'mosaicMode', 'pixelate', 'blurMode',
    'pixelSize', 'blurRadius', 'selected', 'clearMosaic', 'wmAddHint', 'wmAdd', 'wmDragHint', 'wmType',
    'wmTextLabel', 'wmFontSize', 'wmColor', 'wmLogo', 'wmLogoMissing', 'wmScale', 'opacity', 'angle',
    'removeWatermark', 'wmPreviewHint', 'text', 'imageLogo', 'wmAddOnCanvas',
  ],
  sidebar: ['title', 'batchTitle', 'singleTitle', 'selectFirst', 'singleModeHint'],
  tab: ['export', 'adjust', 'transform', 'watermark', 'recipes', 'crop', 'mosaic', 'moveWatermark'],
  run: ['start', 'processing'],
  export: ['format', 'quality', 'resize', 'ico', 'rename', 'stitch', 'hint'],
  resize: ['none', 'p50', 'p75', 'l1920', 'l1600', 'l1080', 'l750', 'custom'],
  rename: [
    'keep', 'sequence', 'prefix', 'suffix', 'prefixLabel', 'prefixPlaceholder', 'start', 'prefixOnly',
    'suffixLabel',
  ],
  stitch: ['vertical', 'horizontal', 'busy', 'errorName'],
  transform: ['rotate', 'free', 'flipH', 'flipV', 'hint'],
  adjust: [
    'presets', 'presetOriginal', 'presetBw', 'presetSepia', 'presetVivid', 'presetSoft', 'brightness',
    'contrast', 'saturation', 'sharpen', 'blur', 'grayscale', 'sepia', 'invert', 'hint',
  ],
  watermark: ['hint', 'type', 'topHint'],
  wm: [
    'off', 'text', 'image', 'textLabel', 'fontSize', 'color', 'opacity', 'angle', 'logo', 'logoMissing',
    'scale', 'margin',
  ],
  recipes: [
    'title', 'name', 'placeholder', 'save', 'load', 'hint', 'notSaved', 'notDeleted', 'storageFull',
    'storageRefused',
  ],
  results: [
    'title', 'failPart', 'zip', 'total', 'expand', 'collapse', 'base64', 'copied', 'downloaded', 'download',
    'moreErrors',
  ],
  download: ['failed', 'tooLarge', 'unwritten'],
  error: ['heic'],
  footer: ['privacy'],
  native: [
    'importFolder', 'importing', 'importSkipped', 'importUnlisted', 'saveAll', 'saving', 'savedTo', 'saveFailed', 'savedSome', 'renamed', 'notSaved',
    'moreNames', 'nameSeparator', 'reasonNoSpace', 'reasonReadOnly', 'reasonFolderGone', 'reasonNameRefused', 'reasonOther',
  ],
};
const allKeys = Object.entries(keysByGroup).flatMap(([group, items]) => items.map((item) => `${group}.${item}`));

// The only texts with placeholders, and the parameters their callers pass.
const placeholderKeys: Record<string, string[]> = {
  'file.remove': ['name'],
  'canvas.metaOriginal': ['size'],
  'canvas.metaLive': ['h', 'w'],
  'canvas.metaResult': ['h', 'size', 'w'],
  'edit.chipMosaic': ['n'],
  'run.start': ['n'],
  'run.processing': ['done', 'total'],
  'single.selected': ['n'],
  'recipes.notSaved': ['name', 'reason'],
  'recipes.notDeleted': ['name', 'reason'],
  'results.title': ['fail', 'ok'],
  'results.failPart': ['n'],
  'results.total': ['a', 'b', 'delta'],
  'results.expand': ['n'],
  'results.moreErrors': ['n'],
  'download.failed': ['name', 'reason'],
  'native.importSkipped': ['n', 'name'],
  'native.importUnlisted': ['path'],
  'native.saveAll': ['n'],
  'native.savedTo': ['path'],
  'native.saveFailed': ['error'],
  'native.savedSome': ['path', 'saved', 'total'],
  'native.renamed': ['n'],
  'native.notSaved': ['names', 'reason'],
  'native.moreNames': ['n'],
  'native.reasonOther': ['error'],
};

const placeholdersOf = (text: string) => [...new Set(Array.from(text.matchAll(/\{([A-Za-z]+)\}/g), (m) => m[1]))].sort();

describe('string tables', () => {
  it('hold the 194 keys of the workbench, in table order, in both languages', () => {
    expect(allKeys).toHaveLength(194);
    expect(new Set(allKeys).size).toBe(194);
    expect(Object.keys(zhStrings)).toEqual(allKeys);
    expect(Object.keys(enStrings)).toEqual(allKeys);
  });

  it('are reached by language code', () => {
    expect(stringTables.zh).toBe(zhStrings);
    expect(stringTables.en).toBe(enStrings);
  });

  it('name every key as a lower-case group and a camelCase item', () => {
    for (const key of allKeys) expect(key).toMatch(/^[a-z]+\.[a-z][a-zA-Z]*[0-9]*$/);
  });

  it.each(['zh', 'en'] as const)('%s: every text is plain, non-empty, with placeholders only where callers fill them', (lang) => {
    for (const [key, text] of Object.entries(stringTables[lang])) {
      expect(text.trim(), key).not.toBe('');
      // A brace outside a well-formed placeholder would show up literally.
      expect(text.replace(/\{[A-Za-z]+\}/g, ''), key).not.toMatch(/[{}]/);
      expect(placeholdersOf(text), key).toEqual(placeholderKeys[key] ?? []);
    }
  });
});
