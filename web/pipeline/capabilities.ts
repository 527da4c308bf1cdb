/** Workers are worth starting only where they can decode and draw off the page's thread. */
export function workersSupported(): boolean {
  return typeof Worker !== 'undefined' && typeof OffscreenCanvas !== 'undefined' && typeof createImageBitmap !== 'undefined';
}

export const MAX_WORKERS = 4;
const UNREPORTED_PROCESSORS = 2;

export function workerLimit(): number {
  const reported = typeof navigator === 'undefined' ? 0 : navigator.hardwareConcurrency;
  const processors = Number.isFinite(reported) && reported > 0 ? reported : UNREPORTED_PROCESSORS;
  return Math.min(MAX_WORKERS, Math.max(1, processors));
}
