import { afterEach, describe, expect, it, vi } from 'vitest';
import { converterLimit, workerLimit } from '../../../web/pipeline/capabilities';
import { isHeicFile } from '../../../web/pipeline/heic';
import { optionsForIndex } from '../../../web/pipeline/options-for-index';
import { optionsWithEdit } from '../../../web/pipeline/run-batch';
import { stitchOptionsFor } from '../../../web/pipeline/run-stitch';
import type { ProcessOptions, WatermarkSpec } from '../../../web/engine/types';

const webp: ProcessOptions = { output: { format: 'image/webp' } };
const png: ProcessOptions = { output: { format: 'image/png' } };

describe('optionsForIndex', () => {
  it('gives the one record to every position', () => {
    expect(optionsForIndex(webp, 7)).toBe(webp);
  });
  it.each([
    [0, webp],
    [1, png],
    [2, png],
    [9, png],
  ])('position %i of a list with a gap and a short end takes its entry or the last one', (index, expected) => {
    expect(optionsForIndex([webp, null, png], index)).toBe(expected);
  });
});

describe('workerLimit', () => {
  afterEach(() => vi.unstubAllGlobals());
  it.each([
    [8, 4],
    [4, 4],
    [3, 3],
    [1, 1],
    [0, 2],
    [-3, 2],
    [undefined, 2],
  ])('%s reported processors allow %i workers', (reported, expected) => {
    vi.stubGlobal('navigator', { hardwareConcurrency: reported });
    expect(workerLimit()).toBe(expected);
  });

  it.each([
    [16, 8],
    [8, 8],
    [6, 6],
    [1, 1],
    [0, 2],
    [undefined, 2],
  ])('%s reported processors allow %i HEIC conversions at once', (reported, expected) => {
    vi.stubGlobal('navigator', { hardwareConcurrency: reported });
    expect(converterLimit()).toBe(expected);
  });
});

describe('isHeicFile', () => {
  it.each([
    ['IMG_1.HEIC', '', true],
    ['a.heif', '', true],
    ['a.HeIf', 'image/jpeg', true],
    ['from-phone', 'image/heif', true],
    ['x', 'image/heic', true],
    ['a.heic.png', 'image/png', false],
    ['heic', '', false],
    ['a.jpg', 'image/heic-sequence', false],
  ])('%s typed "%s" → %s', (name, type, expected) => {
    expect(isHeicFile({ name, type })).toBe(expected);
  });
});

describe('optionsWithEdit', () => {
  const batchMark: WatermarkSpec = { kind: 'text', layout: 'tile', text: 'batch' };
  const pointMark: WatermarkSpec = { kind: 'text', layout: 'point', text: 'moved', x: 0.2, y: 0.8 };
  const batch: ProcessOptions = { output: { format: 'image/jpeg' }, watermark: batchMark, crop: { x: 0, y: 0, width: 1, height: 1 } };
  const crop = { x: 0.1, y: 0.2, width: 0.5, height: 0.5 };
  const mosaic = { mode: 'pixelate', regions: [crop] };

  it('a file without an edit has neither crop nor mosaic and keeps the batch watermark', () => {
    expect(optionsWithEdit(batch, undefined)).toEqual({ output: batch.output, watermark: batchMark });
  });
  it("a file's movable watermark replaces the batch one, beside its crop and mosaic", () => {
    expect(optionsWithEdit(batch, { crop, mosaic, watermark: pointMark })).toEqual({ output: batch.output, crop, mosaic, watermark: pointMark });
  });
  it('leaves the batch record as it was', () => {
    const copy = structuredClone(batch);
    optionsWithEdit(batch, { crop, watermark: pointMark });
    expect(batch).toEqual(copy);
  });
});

describe('stitchOptionsFor', () => {
  it('takes the output without its resize, a gap of 8 and a white background', () => {
    const options: ProcessOptions = { output: { format: 'image/jpeg', quality: 0.7, resize: { mode: 'percent', value: 50 }, jpegBackground: '#000000' } };
    expect(stitchOptionsFor('horizontal', options)).toEqual({
      direction: 'horizontal',
      gap: 8,
      background: '#ffffff',
      output: { format: 'image/jpeg', quality: 0.7, jpegBackground: '#000000' },
    });
  });
});
