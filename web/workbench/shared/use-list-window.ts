import { useCallback, useEffect, useLayoutEffect, useState } from 'react';
import type { RefObject } from 'react';
import { emptyWindow, nextWindow, rowsInView } from './list-window';
import type { ListWindow } from './list-window';

/** The part of the window that `element` can show: the viewport cut by every ancestor that clips. */
function visibleBox(element: HTMLElement): { top: number; bottom: number } {
  let top = 0;
  let bottom = innerHeight;
  for (let ancestor = element.parentElement; ancestor !== null; ancestor = ancestor.parentElement) {
    if (getComputedStyle(ancestor).overflowY === 'visible') continue;
    const box = ancestor.getBoundingClientRect();
    top = Math.max(top, box.top);
    bottom = Math.min(bottom, box.bottom);
  }
  return { top, bottom };
}

/**
 * The rows of a list of `count` rows, `pitchPx` apart, to render: those in view and `spare` more
 * on each side. A queue of thousands renders a few hundred rows, whatever its length, and renders
 * anew only when a scroll or resize nears the window's edge.
 */
export function useListWindow(list: RefObject<HTMLElement | null>, count: number, pitchPx: number, spare: number): ListWindow {
  const [shown, setShown] = useState<ListWindow>(emptyWindow);
  const update = useCallback(() => {
    const element = list.current;
    const listTop = element?.getBoundingClientRect().top ?? 0;
    const view = element === null ? { top: 0, bottom: innerHeight } : visibleBox(element);
    const inView = rowsInView({ top: view.top - listTop, bottom: view.bottom - listTop }, count, pitchPx);
    setShown((current) => nextWindow(current, inView, count, spare));
  }, [list, count, pitchPx, spare]);
  // Before paint, so a longer or shorter queue never shows a frame of the old window.
  useLayoutEffect(update, [update]);
  useEffect(() => {
    // Scroll events do not bubble; caught on their way down, one listener hears every scroller.
    document.addEventListener('scroll', update, { capture: true, passive: true });
    addEventListener('resize', update);
    return () => {
      document.removeEventListener('scroll', update, { capture: true });
      removeEventListener('resize', update);
    };
  }, [update]);
  // Between a shorter queue's render and its layout effect.
  return shown.end > count ? { first: Math.min(shown.first, count), end: count } : shown;
}
