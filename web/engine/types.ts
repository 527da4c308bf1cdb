// The engine's shared records. Plain data; an absent field takes its default where it is used.

export type OutputFormat = 'image/webp' | 'image/jpeg' | 'image/png';

export interface ResizeSpec {
  mode: 'percent' | 'width' | 'height' | 'longest' | string;
  value: number;
}

export interface OutputSpec {
  format: OutputFormat | string;
  quality?: number;
  maxEdge?: number;
  resize?: ResizeSpec;
  icoSizes?: number[];
  jpegBackground?: string;
}

export interface NormalizedOutput {
  format: string;
  quality: number;
  maxEdge?: number;
  resize?: ResizeSpec;
  icoSizes?: number[];
  jpegBackground: string;
}

export interface TransformSpec {
  rotate?: number;
  rotateFree?: number;
  flipH?: boolean;
  flipV?: boolean;
}

export interface AdjustSpec {
  brightness?: number;
  contrast?: number;
  saturation?: number;
  sharpen?: number;
  blur?: number;
  grayscale?: boolean;
  sepia?: number;
  invert?: boolean;
}

export interface WatermarkSpec {
  kind: 'text' | 'image' | string;
  layout: 'tile' | 'point' | string;
  text?: string;
  fontSize?: number;
  fontFamily?: string;
  color?: string;
  image?: Blob | null;
  scale?: number | null;
  opacity?: number | null;
  angle?: number | null;
  margin?: number | null;
  x?: number | null;
  y?: number | null;
}

export interface RenameRule {
  mode: 'sequence' | 'prefix' | 'suffix' | string;
  prefix?: string;
  suffix?: string;
  startIndex?: number;
  padding?: number;
}

/** Fractions 0..1 of the image the rectangle refers to. */
export interface CropRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface MosaicSpec {
  mode: 'pixelate' | 'blur' | string;
  pixelSize?: number;
  blurRadius?: number;
  regions: CropRect[];
}

export interface ProcessOptions {
  output: OutputSpec;
  transform?: TransformSpec;
  adjust?: AdjustSpec;
  watermark?: WatermarkSpec;
  rename?: RenameRule;
  crop?: CropRect;
  mosaic?: MosaicSpec;
}

/** Whole pixels, inside the image it refers to. */
export interface PixelRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Whole pixels, each at least 1. */
export interface ImageSize {
  width: number;
  height: number;
}

export interface StitchOptions {
  direction: 'vertical' | 'horizontal' | string;
  gap: number;
  background: string;
  output: OutputSpec;
}

export interface Placement {
  width: number;
  height: number;
  x: number;
  y: number;
}

export interface StitchLayout {
  canvasSize: ImageSize;
  placements: Placement[];
}

export interface ProcessResult {
  name: string;
  sourceName: string;
  originalSize: number;
  blob: Blob;
  width: number;
  height: number;
  format: string;
  ico?: Blob;
}

/** RGBA bytes, row-major from the top-left, straight alpha. */
export interface PixelBuffer {
  data: Uint8ClampedArray;
  width: number;
  height: number;
}
