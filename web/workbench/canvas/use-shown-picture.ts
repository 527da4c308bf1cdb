import { useEffect, useState } from 'react';
import { shownCopy, type ShownPicture } from '../../pipeline/shown-copy';
import { useObjectUrl } from '../shared/use-object-url';

interface Made {
  of: Blob;
  shown: ShownPicture | null;
}

export interface ShownUrl {
  url: string;
  /** The picture's own width when the URL shows a smaller copy of it. */
  copyOfWidth?: number;
}

/**
 * An object URL of what the canvas shows for `picture`: the picture itself, or a small copy of a
 * large one (so the view never decodes it at full size); null until it exists, or when no copy
 * could be made.
 */
export function useShownPicture(picture: Blob | null | undefined): ShownUrl | null {
  const [made, setMade] = useState<Made | null>(null);
  useEffect(() => {
    if (picture == null) return undefined;
    let current = true;
    shownCopy(picture).then(
      (shown) => current && setMade({ of: picture, shown }),
      () => current && setMade({ of: picture, shown: null }),
    );
    return () => {
      current = false;
    };
  }, [picture]);
  const shown = made !== null && made.of === picture ? made.shown : null;
  const url = useObjectUrl(shown?.blob);
  if (url === null || shown === null) return null;
  return shown.copyOfWidth === undefined ? { url } : { url, copyOfWidth: shown.copyOfWidth };
}
