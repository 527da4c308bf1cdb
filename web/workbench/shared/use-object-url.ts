import { useEffect, useState } from 'react';

interface BlobUrl {
  blob: Blob;
  url: string;
}

/** An object URL for the blob, revoked when the blob changes or the component goes away; null until made. */
export function useObjectUrl(blob: Blob | null | undefined): string | null {
  const [current, setCurrent] = useState<BlobUrl | null>(null);
  useEffect(() => {
    if (!blob) return undefined;
    const url = URL.createObjectURL(blob);
    setCurrent({ blob, url });
    return () => URL.revokeObjectURL(url);
  }, [blob]);
  // A URL made for an earlier blob is already revoked and never handed out.
  return current !== null && current.blob === blob ? current.url : null;
}
