/** Workers are worth starting only where they can decode and draw off the page's thread. */
export function workersSupported(): boolean {
  return typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined' && typeof createImageBitmap !== 'undefined';
}

export const MAX_WORKERS = 4;
const UNREPORTED_PROCESSORS = 2;

function reportedProcessors(): number {
  const reported = typeof navigator === 'undefined' ? 0 : navigator.hardwareConcurrency;
  return Number.isFinite(reported) && reported > 0 ? reported : UNREPORTED_PROCESSORS;
}

export function workerLimit(): number {
  return Math.min(MAX_WORKERS, Math.max(1, reportedProcessors()));
}

/** Each HEIC converter holds a wasm heap of about 120 MiB, which it keeps until it ends. */
export const MAX_CONVERTERS = 8;

/**
 * HEIC conversions at once: one a processor, as the wasm decoder runs on one thread and is the
 * slowest step of a HEIC photo's way, several times the pipeline's own work on it.
 */
export function converterLimit(): number {
  return Math.min(MAX_CONVERTERS, Math.max(1, reportedProcessors()));
}
