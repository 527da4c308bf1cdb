import { describe, expect, it } from 'vitest';
import type { FileEdit } from '../../../web/pipeline/types';
import { editBadges } from '../../../web/workbench/rail/edit-badges';

const rect = { x: 0, y: 0, width: 0.5, height: 0.5 };
const watermark = { kind: 'text', layout: 'point', text: 'W' };

describe('editBadges', () => {
  it.each<[string, FileEdit | undefined, string]>([
    ['no edit', undefined, ''],
    ['crop and movable watermark', { crop: rect, watermark }, '✂💧'],
    ['crop, two mosaic regions and a watermark', { crop: rect, mosaic: { mode: 'pixelate', regions: [rect, rect] }, watermark }, '✂▦💧'],
    ['a mosaic with no regions alone', { mosaic: { mode: 'blur', regions: [] } }, ''],
    ['a watermark and an empty mosaic', { mosaic: { mode: 'blur', regions: [] }, watermark }, '💧'],
    ['a mosaic region alone', { mosaic: { mode: 'blur', regions: [rect] } }, '▦'],
  ])('%s', (_, edit, badge) => {
    expect(editBadges(edit)).toBe(badge);
  });
});
