import { describe, expect, it } from 'vitest';
import type { ProcessResult } from '../../../web/engine/types';
import type { FileEdit } from '../../../web/pipeline/types';
import { hasFileEdits, resultBySource, resultForFile } from '../../../web/workbench/state/selectors';

const result = (name: string, sourceName: string): ProcessResult => ({
  name,
  sourceName,
  originalSize: 1,
  blob: new Blob(['r']),
  width: 1,
  height: 1,
  format: 'image/webp',
});
const report = {
  results: [result('a-1.webp', 'a.jpg'), result('IMG.webp', 'IMG.png'), result('a-2.webp', 'a.jpg')],
  errors: [],
};

describe('the selected result', () => {
  it.each([
    ['a queued name, the later of two results', new File([''], 'a.jpg', { type: 'image/jpeg' }), 'a-2.webp'],
    ['a HEIC photo, by its converted name', new File([''], 'IMG.HEIC', { type: '' }), 'IMG.webp'],
    ['a file with no result', new File([''], 'b.jpg', { type: 'image/jpeg' }), undefined],
    ['a PNG that only shares the HEIC stem', new File([''], 'IMG.jpg', { type: 'image/jpeg' }), undefined],
  ])('%s', (_, file, expected) => {
    expect(resultForFile(resultBySource(report), file)?.name).toBe(expected);
  });

  it('is none without a report or a selection', () => {
    expect(resultBySource(null).size).toBe(0);
    expect(resultForFile(resultBySource(report), undefined)).toBeUndefined();
  });
});

describe('hasFileEdits', () => {
  const region = { x: 0, y: 0, width: 0.5, height: 0.5 };
  it.each<[FileEdit | undefined, boolean]>([
    [undefined, false],
    [{}, false],
    [{ mosaic: { mode: 'blur', regions: [] } }, false],
    [{ mosaic: { mode: 'blur', regions: [region] } }, true],
    [{ crop: region }, true],
    [{ watermark: { kind: 'text', layout: 'point' } }, true],
  ])('hasFileEdits(%o) is %s', (edit, expected) => {
    expect(hasFileEdits(edit)).toBe(expected);
  });
});
