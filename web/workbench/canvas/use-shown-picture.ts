import { useEffect, useState } from 'react';
import { decodedForShow, shownCopy } from '../../pipeline/shown-copy';

export interface ShownUrl {
  url: string;
  /** The picture's own width when the URL shows a smaller copy of it. */
  copyOfWidth?: number;
}

interface Made {
  of: Blob;
  shown: ShownUrl | null;
}

/**
 * An object URL of what the canvas shows for `picture`: the picture itself, or a small copy of a
 * large one (so the view never decodes it at full size); null until it exists and is decoded,
 * or when no copy could be made. The URL is revoked when the picture changes.
 */
export function useShownPicture(picture: Blob | null | undefined): ShownUrl | null {
  const [made, setMade] = useState<Made | null>(null);
  useEffect(() => {
    if (picture == null) return undefined;
    let current = true;
    let url: string | undefined;
    shownCopy(picture)
      .then(async (shown) => {
        if (!current) return;
        url = URL.createObjectURL(shown.blob);
        await decodedForShow(url);
        if (current) setMade({ of: picture, shown: shown.copyOfWidth === undefined ? { url } : { url, copyOfWidth: shown.copyOfWidth } });
      })
      .catch(() => current && setMade({ of: picture, shown: null }));
    return () => {
      current = false;
      if (url !== undefined) URL.revokeObjectURL(url);
    };
  }, [picture]);
  return made !== null && made.of === picture ? made.shown : null;
}
