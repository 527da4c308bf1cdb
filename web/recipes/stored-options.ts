// Recipes come back from storage as the user's data: older, hand-edited or written by a
// value JSON cannot hold (NaN is stored as null). They are read here once, field by field,
// so that the engine only ever sees absent fields, never null or a value of the wrong kind.
import type { AdjustSpec, CropRect, MosaicSpec, OutputSpec, RenameRule, ResizeSpec, TransformSpec } from '../engine/types';
import type { Recipe, StoredOptions, StoredWatermark } from './recipe-types';

type Fields = Readonly<Record<string, unknown>>;

function record(value: unknown): Fields | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Fields) : undefined;
}

function number(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

function flag(value: unknown): boolean | undefined {
  return typeof value === 'boolean' ? value : undefined;
}

/** The entries of a list that `read` accepts; a value that is no list reads as absent. */
function list<T>(value: unknown, read: (entry: unknown) => T | undefined): T[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value.flatMap((entry) => {
    const item = read(entry);
    return item === undefined ? [] : [item];
  });
}

/** The record without its absent fields, so that a spread over defaults keeps the defaults. */
function present<T extends object>(fields: T): T {
  return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined)) as T;
}

/** A nested record whose required fields are missing reads as absent as a whole. */
function nested<T>(value: unknown, read: (fields: Fields) => T | undefined): T | undefined {
  const fields = record(value);
  return fields === undefined ? undefined : read(fields);
}

function resize(fields: Fields): ResizeSpec | undefined {
  const mode = text(fields.mode);
  const value = number(fields.value);
  return mode === undefined || value === undefined ? undefined : { mode, value };
}

function output(fields: Fields): OutputSpec | undefined {
  const format = text(fields.format);
  if (format === undefined) return undefined;
  return present({
    format,
    quality: number(fields.quality),
    maxEdge: number(fields.maxEdge),
    resize: nested(fields.resize, resize),
    icoSizes: list(fields.icoSizes, number),
    jpegBackground: text(fields.jpegBackground),
  });
}

function transform(fields: Fields): TransformSpec {
  return present({
    rotate: number(fields.rotate),
    rotateFree: number(fields.rotateFree),
    flipH: flag(fields.flipH),
    flipV: flag(fields.flipV),
  });
}

function adjust(fields: Fields): AdjustSpec {
  return present({
    brightness: number(fields.brightness),
    contrast: number(fields.contrast),
    saturation: number(fields.saturation),
    sharpen: number(fields.sharpen),
    blur: number(fields.blur),
    grayscale: flag(fields.grayscale),
    sepia: number(fields.sepia),
    invert: flag(fields.invert),
  });
}

function watermark(fields: Fields): StoredWatermark | undefined {
  const kind = text(fields.kind);
  const layout = text(fields.layout);
  if (kind === undefined || layout === undefined) return undefined;
  return present({
    kind,
    layout,
    text: text(fields.text),
    fontSize: number(fields.fontSize),
    fontFamily: text(fields.fontFamily),
    color: text(fields.color),
    imageDataUrl: text(fields.imageDataUrl),
    scale: number(fields.scale),
    opacity: number(fields.opacity),
    angle: number(fields.angle),
    margin: number(fields.margin),
    x: number(fields.x),
    y: number(fields.y),
  });
}

function rename(fields: Fields): RenameRule | undefined {
  const mode = text(fields.mode);
  if (mode === undefined) return undefined;
  return present({
    mode,
    prefix: text(fields.prefix),
    suffix: text(fields.suffix),
    startIndex: number(fields.startIndex),
    padding: number(fields.padding),
  });
}

function rect(value: unknown): CropRect | undefined {
  return nested(value, (fields) => {
    const [x, y, width, height] = [fields.x, fields.y, fields.width, fields.height].map(number);
    if (x === undefined || y === undefined || width === undefined || height === undefined) return undefined;
    return { x, y, width, height };
  });
}

function mosaic(fields: Fields): MosaicSpec | undefined {
  const mode = text(fields.mode);
  if (mode === undefined) return undefined;
  return present({
    mode,
    pixelSize: number(fields.pixelSize),
    blurRadius: number(fields.blurRadius),
    regions: list(fields.regions, rect) ?? [],
  });
}

/** Stored options as the engine may take them; undefined when they hold no usable output. */
export function parseStoredOptions(value: unknown): StoredOptions | undefined {
  return nested(value, (fields) => {
    const out = nested(fields.output, output);
    if (out === undefined) return undefined;
    return present({
      output: out,
      transform: nested(fields.transform, transform),
      adjust: nested(fields.adjust, adjust),
      watermark: nested(fields.watermark, watermark),
      rename: nested(fields.rename, rename),
      crop: rect(fields.crop),
      mosaic: nested(fields.mosaic, mosaic),
    });
  });
}

function recipe(value: unknown): Recipe | undefined {
  return nested(value, (fields) => {
    const id = text(fields.id);
    const name = text(fields.name);
    const savedAt = number(fields.savedAt);
    const options = parseStoredOptions(fields.options);
    if (id === undefined || name === undefined || name.trim() === '' || savedAt === undefined || options === undefined) return undefined;
    return { id, name, savedAt, options };
  });
}

/** The stored list's usable recipes in order; anything that is no list reads as empty. */
export function parseRecipeList(value: unknown): Recipe[] {
  return list(value, recipe) ?? [];
}
