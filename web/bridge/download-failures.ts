// Downloads the shell reports it gave up (a full or read-only disk), each with the page's own
// name for it; the shell has removed what it had written by then.
import { nativeBridge } from './native-invoke';

export type DownloadFailureReason = 'noSpace' | 'denied' | 'tooLarge' | 'nameTooLong' | 'failed';

export interface DownloadFailure {
  /** The name the page gave the download. */
  file: string;
  reason: DownloadFailureReason;
}

const reasons: readonly string[] = ['noSpace', 'denied', 'tooLarge', 'nameTooLong', 'failed'] satisfies DownloadFailureReason[];

function asFailure(report: unknown): DownloadFailure | null {
  if (typeof report !== 'object' || report === null) return null;
  const { file, reason } = report as Record<string, unknown>;
  if (typeof file !== 'string') return null;
  return { file, reason: typeof reason === 'string' && reasons.includes(reason) ? (reason as DownloadFailureReason) : 'failed' };
}

/**
 * Calls `listener` with each failed download until the returned function is called. Outside the
 * shell a download is the browser's own matter, and nothing is reported.
 */
export function watchDownloadFailures(listener: (failure: DownloadFailure) => void): () => void {
  const bridge = nativeBridge();
  if (bridge?.onDownloadFailed === undefined) return () => undefined;
  return bridge.onDownloadFailed((report) => {
    const failure = asFailure(report);
    if (failure !== null) listener(failure);
  });
}
