import { useEffect, useState } from 'react';
import type { RefObject } from 'react';
import { requestThumbnail } from './thumbnail-pool';

// What a box measures before it is laid out: the rail's thumbnail size.
const FALLBACK_BOX_PX = 36;
// Every thumbnail box has one size; measured once, as each measure forces a layout of the list.
let measuredBoxPx: number | undefined;

/** The longer side of the thumbnail box in device pixels, so the picture stays sharp on dense screens. */
function boxPixels(element: Element | null): number {
  if (measuredBoxPx === undefined && element !== null) {
    const box = element.getBoundingClientRect();
    const side = Math.max(box.width, box.height);
    if (side > 0) measuredBoxPx = side;
  }
  return Math.ceil((measuredBoxPx ?? FALLBACK_BOX_PX) * (globalThis.devicePixelRatio || 1));
}

/** A thumbnail's picture: the URL of a small PNG, or word that no worker could decode the file. */
export type Thumbnail = { kind: 'picture'; url: string } | { kind: 'undecodable' };

interface Shown {
  file: Blob;
  thumbnail: Thumbnail;
}

/** The thumbnail of the file, made in a worker at the size of the box; null until it is ready. */
export function useThumbnail(file: Blob | null, box: RefObject<Element | null>): Thumbnail | null {
  const [shown, setShown] = useState<Shown | null>(null);
  useEffect(() => {
    if (file === null) return undefined;
    const ticket = requestThumbnail(file, boxPixels(box.current));
    let wanted = true;
    ticket.made.then(
      (url) => wanted && setShown({ file, thumbnail: { kind: 'picture', url } }),
      () => wanted && setShown({ file, thumbnail: { kind: 'undecodable' } }),
    );
    return () => {
      wanted = false;
      ticket.release();
    };
  }, [file, box]);
  return shown !== null && shown.file === file ? shown.thumbnail : null;
}
