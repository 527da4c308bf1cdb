import { describe, expect, it } from 'vitest';
import type { CropRect, ProcessOptions, WatermarkSpec } from '../../../../web/engine/types';
import type { FileEdit } from '../../../../web/pipeline/types';
import {
  cropAfterDrag,
  cropOnShown,
  dragRect,
  handleFontPx,
  handleLogoPx,
  imageBox,
  mosaicAfterDrag,
  pointerFraction,
  ratioOf,
  showNoopHint,
  watermarkHandleStyle,
} from '../../../../web/workbench/canvas/stage-geometry';

const close = (actual: CropRect, expected: CropRect) => {
  for (const field of ['x', 'y', 'width', 'height'] as const) expect(actual[field]).toBeCloseTo(expected[field], 9);
};

describe('imageBox', () => {
  it.each([
    ['a wide image in a tall stage', { width: 400, height: 200 }, { width: 400, height: 400 }, { left: 0, top: 100, width: 400, height: 200 }],
    ['a tall image in a wide stage', { width: 100, height: 200 }, { width: 600, height: 400 }, { left: 200, top: 0, width: 200, height: 400 }],
    ['a small image is enlarged', { width: 10, height: 10 }, { width: 300, height: 200 }, { left: 50, top: 0, width: 200, height: 200 }],
    ['an exact fit', { width: 4000, height: 3000 }, { width: 800, height: 600 }, { left: 0, top: 0, width: 800, height: 600 }],
  ])('%s', (_title, natural, stage, expected) => {
    expect(imageBox(natural, stage)).toEqual(expected);
  });

  it.each([
    [{ width: 0, height: 10 }, { width: 100, height: 100 }],
    [{ width: 10, height: 0 }, { width: 100, height: 100 }],
    [{ width: 10, height: 10 }, { width: 0, height: 100 }],
    [{ width: 10, height: 10 }, { width: 100, height: 0 }],
  ])('is absent for %o in %o', (natural, stage) => {
    expect(imageBox(natural, stage)).toBeUndefined();
  });
});

describe('pointerFraction', () => {
  // A 400×200 image centred in a 400×400 stage whose content box starts at (10, 20) on screen.
  const box = { left: 0, top: 100, width: 400, height: 200 };
  const origin = { x: 10, y: 20 };
  it.each([
    ['the centre', { x: 210, y: 220 }, { x: 0.5, y: 0.5 }],
    ['the top-left corner', { x: 10, y: 120 }, { x: 0, y: 0 }],
    ['a quarter in', { x: 110, y: 170 }, { x: 0.25, y: 0.25 }],
    ['above the image, inside the stage', { x: 110, y: 40 }, { x: 0.25, y: 0 }],
    ['below and right of the image', { x: 900, y: 390 }, { x: 1, y: 1 }],
    ['left of the stage', { x: -50, y: 220 }, { x: 0, y: 0.5 }],
  ])('%s', (_title, pointer, expected) => {
    expect(pointerFraction(pointer, origin, box)).toEqual(expected);
  });

  it('gives no position without an image box', () => {
    expect(pointerFraction({ x: 5, y: 5 }, origin, undefined)).toBeUndefined();
  });
});

describe('dragRect', () => {
  const free = undefined;
  it.each<[string, { x: number; y: number }, { x: number; y: number }, number | undefined, number, CropRect]>([
    ['a free drag down-right', { x: 0.1, y: 0.2 }, { x: 0.5, y: 0.6 }, free, 1, { x: 0.1, y: 0.2, width: 0.4, height: 0.4 }],
    ['the reverse drag gives the same rectangle', { x: 0.5, y: 0.6 }, { x: 0.1, y: 0.2 }, free, 1, { x: 0.1, y: 0.2, width: 0.4, height: 0.4 }],
    ['up-right', { x: 0.2, y: 0.8 }, { x: 0.6, y: 0.3 }, free, 1, { x: 0.2, y: 0.3, width: 0.4, height: 0.5 }],
    ['ratio 1 on a 2000×1000 image: 600×600 pixels', { x: 0.1, y: 0.1 }, { x: 0.4, y: 0.2 }, 1, 0.5, { x: 0.1, y: 0.1, width: 0.3, height: 0.6 }],
    ['ratio 1 on a square image runs past the right edge', { x: 0.9, y: 0.1 }, { x: 1, y: 0.5 }, 1, 1, { x: 0.9, y: 0.1, width: 0.4, height: 0.4 }],
    ['ratio 1, dy 0: height follows width, downwards', { x: 0.2, y: 0.3 }, { x: 0.5, y: 0.3 }, 1, 1, { x: 0.2, y: 0.3, width: 0.3, height: 0.3 }],
    ['ratio 1, dx 0: width follows height, rightwards', { x: 0.2, y: 0.3 }, { x: 0.2, y: 0.1 }, 1, 1, { x: 0.2, y: 0.1, width: 0.2, height: 0.2 }],
    ['16:9 on a square image, taller drag', { x: 0, y: 0 }, { x: 0.1, y: 0.5 }, 1.7778, 1, { x: 0, y: 0, width: 0.8889, height: 0.5 }],
    ['ratio 1 reverse past the left edge starts at 0 at full size', { x: 0.1, y: 0.5 }, { x: 0, y: 0.2 }, 1, 1, { x: 0, y: 0.2, width: 0.3, height: 0.3 }],
    ['a click is an empty rectangle', { x: 0.3, y: 0.3 }, { x: 0.3, y: 0.3 }, 1, 1, { x: 0.3, y: 0.3, width: 0, height: 0 }],
  ])('%s', (_title, s, c, ratio, aspect, expected) => {
    close(dragRect(s, c, ratio, aspect), expected);
  });

  it.each([
    ['free', undefined],
    ['1', 1],
    ['1.3333', 1.3333],
    ['1.7778', 1.7778],
    ['0.5625', 0.5625],
  ])('ratio choice %s reads as %s', (choice, ratio) => {
    expect(ratioOf(choice)).toBe(ratio);
  });
});

describe('cropAfterDrag and mosaicAfterDrag', () => {
  it('takes the drawn rectangle as the crop of an uncropped file', () => {
    const drawn = { x: 0.1, y: 0.2, width: 0.3, height: 0.4 };
    expect(cropAfterDrag(undefined, drawn)).toEqual(drawn);
  });

  it('composes a rectangle drawn on an already cropped view', () => {
    const current = { x: 0.5, y: 0.5, width: 0.5, height: 0.5 };
    close(cropAfterDrag(current, { x: 0, y: 0, width: 0.5, height: 0.5 }), { x: 0.5, y: 0.5, width: 0.25, height: 0.25 });
  });

  it.each([
    [{ x: 0.5, y: 0.5, width: 0.5, height: 0.5 }, { x: 0.1, y: 0.6, width: 0.8, height: 0.2 }],
    [{ x: 0, y: 0, width: 1, height: 1 }, { x: 0.25, y: 0.25, width: 0.5, height: 0.5 }],
    [{ x: 0.2, y: 0.1, width: 0.3, height: 0.6 }, { x: 0, y: 0, width: 1, height: 1 }],
  ])('places a crop on an image showing %o where the drawn rectangle was', (shown, drawn) => {
    close(cropOnShown(shown, cropAfterDrag(shown, drawn)), drawn);
  });

  it('places a crop on the source itself unchanged', () => {
    const crop = { x: 0.1, y: 0.2, width: 0.3, height: 0.4 };
    expect(cropOnShown(undefined, crop)).toEqual(crop);
  });

  const region = { x: 0.1, y: 0.1, width: 0.2, height: 0.2 };
  it('starts a pixelate record of size 24 on a file without one', () => {
    expect(mosaicAfterDrag(undefined, region)).toEqual({ mode: 'pixelate', pixelSize: 24, regions: [region] });
  });

  it('keeps every member of an existing record and appends', () => {
    const first = { x: 0.5, y: 0.5, width: 0.1, height: 0.1 };
    expect(mosaicAfterDrag({ mode: 'blur', blurRadius: 20, regions: [first] }, region)).toEqual({
      mode: 'blur',
      blurRadius: 20,
      pixelSize: 24,
      regions: [first, region],
    });
    expect(mosaicAfterDrag({ mode: 'pixelate', pixelSize: 40, regions: [] }, region)).toEqual({ mode: 'pixelate', pixelSize: 40, regions: [region] });
  });
});

describe('showNoopHint', () => {
  const base: ProcessOptions = { output: { format: 'image/webp', quality: 0.85 }, transform: { rotate: 0, flipH: false, flipV: false } };
  const wm: WatermarkSpec = { kind: 'text', layout: 'tile', text: 'x' };
  const region = { x: 0, y: 0, width: 0.5, height: 0.5 };
  it.each<[string, ProcessOptions, FileEdit | undefined, boolean]>([
    ['the default options', base, undefined, true],
    ['JPEG output, other quality, a longest-edge limit', { ...base, output: { format: 'image/jpeg', quality: 0.5, maxEdge: 100 } }, undefined, true],
    ['a neutral adjust record', { ...base, adjust: { brightness: 100, contrast: 100, sepia: 0 } }, undefined, true],
    ['no transform record', { output: base.output }, undefined, true],
    ['a mosaic record without regions', base, { mosaic: { mode: 'pixelate', regions: [] } }, true],
    ['a rotation', { ...base, transform: { rotate: 90 } }, undefined, false],
    ['a free rotation', { ...base, transform: { rotateFree: 5 } }, undefined, false],
    ['a horizontal flip', { ...base, transform: { flipH: true } }, undefined, false],
    ['a vertical flip', { ...base, transform: { flipV: true } }, undefined, false],
    ['a colour change', { ...base, adjust: { saturation: 120 } }, undefined, false],
    ['a watermark', { ...base, watermark: wm }, undefined, false],
    ['a rename rule', { ...base, rename: { mode: 'prefix', prefix: 'a' } }, undefined, false],
    ['a resize', { ...base, output: { ...base.output, resize: { mode: 'percent', value: 50 } } }, undefined, false],
    ['icon sizes', { ...base, output: { ...base.output, icoSizes: [16] } }, undefined, false],
    ['a crop', base, { crop: region }, false],
    ['a mosaic region', base, { mosaic: { mode: 'pixelate', regions: [region] } }, false],
  ])('%s', (_title, options, edit, expected) => {
    expect(showNoopHint(options, edit)).toBe(expected);
  });
});

describe('the watermark handle', () => {
  const text: WatermarkSpec = { kind: 'text', layout: 'point', text: '@', fontSize: 48, color: '#ff0000', x: 0.25, y: 0.75, angle: -30, opacity: 0.8 };
  it.each([
    ['48 px on a 4000 px image shown 800 px wide', 48, 800, 4000, 9.6],
    ['48 px on an 8000 px image shown 1000 px wide: the minimum', 48, 1000, 8000, 8],
    ['a large font on a small image shown larger', 40, 600, 300, 80],
  ])('font: %s', (_title, fontSize, shown, natural, expected) => {
    expect(handleFontPx({ ...text, fontSize }, { left: 0, top: 0, width: shown, height: 100 }, natural)).toBeCloseTo(expected, 9);
  });

  it('takes the minimum font while there is no box or natural width', () => {
    expect(handleFontPx(text, undefined, 4000)).toBe(8);
    expect(handleFontPx(text, { left: 0, top: 0, width: 800, height: 600 }, 0)).toBe(8);
  });

  it('centres a text handle on its point, rotated, with its colour and opacity', () => {
    expect(watermarkHandleStyle(text, 9.6, 0)).toEqual({
      left: '25%',
      top: '75%',
      transform: 'translate(-50%, -50%) rotate(-30deg)',
      opacity: 0.8,
      color: '#ff0000',
      fontSize: '9.6px',
    });
  });

  it('sizes a logo handle by its scale of the box width, defaults where absent', () => {
    const logo: WatermarkSpec = { kind: 'image', layout: 'point' };
    const box = { left: 0, top: 0, width: 500, height: 300 };
    expect(handleLogoPx(logo, box)).toBeCloseTo(100, 9);
    expect(handleLogoPx({ ...logo, scale: 0.25 }, box)).toBe(125);
    expect(handleLogoPx(logo, undefined)).toBe(0);
    expect(watermarkHandleStyle(logo, 8, 100)).toEqual({
      left: '50%',
      top: '50%',
      transform: 'translate(-50%, -50%) rotate(0deg)',
      opacity: 0.5,
      width: '100px',
    });
  });
});
