import { useEffect, useState } from 'react';
import type { RefObject } from 'react';
import { requestThumbnail } from './thumbnail-pool';

// What a box measures before it is laid out: the rail's thumbnail size.
const FALLBACK_BOX_PX = 36;

/** The longer side of the element's box in device pixels, so the picture stays sharp on dense screens. */
function boxPixels(element: Element | null): number {
  const box = element?.getBoundingClientRect();
  const side = box === undefined ? 0 : Math.max(box.width, box.height);
  return Math.ceil((side > 0 ? side : FALLBACK_BOX_PX) * (globalThis.devicePixelRatio || 1));
}

interface Shown {
  file: Blob;
  picture: Blob;
}

/**
 * What a thumbnail shows of the file, null until it is ready: a small picture made in a worker
 * at the size of the box; the file itself when no worker can decode it (the web view may still
 * show it).
 */
export function useThumbnail(file: Blob | null, box: RefObject<Element | null>): Blob | null {
  const [shown, setShown] = useState<Shown | null>(null);
  useEffect(() => {
    if (file === null) return undefined;
    const ticket = requestThumbnail(file, boxPixels(box.current));
    let wanted = true;
    ticket.made.then(
      (picture) => wanted && setShown({ file, picture }),
      () => wanted && setShown({ file, picture: file }),
    );
    return () => {
      wanted = false;
      ticket.release();
    };
  }, [file, box]);
  return shown !== null && shown.file === file ? shown.picture : null;
}
