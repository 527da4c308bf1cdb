import { describe, expect, it } from 'vitest';
import type { ProcessResult } from '../../../web/engine/types';
import type { FileEdit, RunReport } from '../../../web/pipeline/types';
import { hasFileEdits, resultForFile } from '../../../web/workbench/state/selectors';

const result = (name: string, sourceName: string): ProcessResult => ({
  name,
  sourceName,
  originalSize: 1,
  blob: new Blob(['r']),
  width: 1,
  height: 1,
  format: 'image/webp',
});
const jpeg = (name: string) => new File([''], name, { type: 'image/jpeg' });
// Two queued files of one name from two folders, a HEIC photo, and a file whose run failed.
const [first, second, heic, failed] = [jpeg('a.jpg'), jpeg('a.jpg'), new File([''], 'IMG.HEIC', { type: '' }), jpeg('bad.jpg')];
const report: RunReport = {
  results: [result('a.webp', 'a.jpg'), result('a (1).webp', 'a.jpg'), result('IMG.webp', 'IMG.png')],
  errors: [{ name: 'bad.jpg', message: 'x' }],
  sourceFiles: [first, second, heic],
};

describe('the selected result', () => {
  it.each([
    ['the first of two files of one name, its own', first, 'a.webp'],
    ['the second of them, its own', second, 'a (1).webp'],
    ['a HEIC photo, by the file though its result names the converted PNG', heic, 'IMG.webp'],
    ['a file whose run failed', failed, undefined],
    ['a file of a queued name that was not in the run', jpeg('a.jpg'), undefined],
  ])('%s', (_, file, expected) => {
    expect(resultForFile(report, file)?.name).toBe(expected);
  });

  it('is none without a report or a selection', () => {
    expect(resultForFile(null, first)).toBeUndefined();
    expect(resultForFile(report, undefined)).toBeUndefined();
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
