import type { NormalizedOutput, OutputSpec } from './types';

export const DEFAULT_QUALITY = 0.85;
export const DEFAULT_JPEG_BACKGROUND = '#ffffff';

export function resolveQuality(quality: number | undefined, format: string): number {
  if (format === 'image/png') return 1;
  if (quality === undefined || quality === null || Number.isNaN(quality)) return DEFAULT_QUALITY;
  return Math.min(1, Math.max(0.01, quality));
}

export function normalizeOutputSpec(spec: OutputSpec): NormalizedOutput {
  const maxEdge = spec.maxEdge !== undefined && spec.maxEdge > 0 ? Math.floor(spec.maxEdge) : undefined;
  const resize = spec.resize !== undefined && spec.resize.value > 0 ? spec.resize : undefined;
  const icoSizes = spec.icoSizes !== undefined && spec.icoSizes.length > 0 ? spec.icoSizes : undefined;
  return {
    format: spec.format,
    quality: resolveQuality(spec.quality, spec.format),
    ...(maxEdge !== undefined && { maxEdge }),
    ...(resize !== undefined && { resize }),
    ...(icoSizes !== undefined && { icoSizes }),
    jpegBackground: spec.jpegBackground ?? DEFAULT_JPEG_BACKGROUND,
  };
}
