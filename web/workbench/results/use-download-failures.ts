import { useCallback, useEffect, useRef, useState } from 'react';
import { downloadBlob, type DownloadBlob } from '../../bridge/download';
import { watchDownloadFailures, type DownloadFailure } from '../../bridge/download-failures';

/** At most this many failures stay listed; the newest replace the oldest. */
const FAILURES_KEPT = 5;

/**
 * A download function for one panel, and the downloads it started that the shell gave up: each
 * panel lists only its own, as another may be showing.
 */
export function useDownloadFailures(): { download: DownloadBlob; failures: readonly DownloadFailure[] } {
  const started = useRef(new Set<string>());
  const [failures, setFailures] = useState<readonly DownloadFailure[]>([]);
  useEffect(
    () =>
      watchDownloadFailures((failure) => {
        if (started.current.has(failure.file)) setFailures((shown) => [...shown, failure].slice(-FAILURES_KEPT));
      }),
    [],
  );
  const download = useCallback((blob: Blob, fileName: string) => {
    started.current = new Set(started.current).add(fileName);
    downloadBlob(blob, fileName);
  }, []);
  return { download, failures };
}
