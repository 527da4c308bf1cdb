import { useLayoutEffect, useState } from 'react';
import type { RefObject } from 'react';

// Within this distance of the visible area an element counts as seen, so a thumbnail is
// ready by the time a scroll brings it in.
const MARGIN_PX = 300;

type Seen = () => void;
const waiting = new Map<Element, Seen>();
let observer: IntersectionObserver | undefined;

// One observer for every element: a long queue adds hundreds of them at once.
function observe(element: Element, seen: Seen): () => void {
  observer ??= new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        const callback = waiting.get(entry.target);
        observer?.unobserve(entry.target);
        waiting.delete(entry.target);
        callback?.();
      }
    },
    { rootMargin: `${MARGIN_PX}px` },
  );
  waiting.set(element, seen);
  observer.observe(element);
  return () => {
    observer?.unobserve(element);
    waiting.delete(element);
  };
}

function nearWindow(element: Element): boolean {
  const box = element.getBoundingClientRect();
  return box.bottom >= -MARGIN_PX && box.top <= innerHeight + MARGIN_PX && box.right >= -MARGIN_PX && box.left <= innerWidth + MARGIN_PX;
}

/** True from the first time the element comes near the visible area; it stays true. */
export function useSeen(ref: RefObject<Element | null>): boolean {
  const [seen, setSeen] = useState(false);
  // Before paint: what is in view when it appears is seen at once, without a frame of placeholder.
  useLayoutEffect(() => {
    if (seen || ref.current === null) return undefined;
    if (nearWindow(ref.current)) {
      setSeen(true);
      return undefined;
    }
    return observe(ref.current, () => setSeen(true));
  }, [ref, seen]);
  return seen;
}
