/** The rows of a list that are rendered: from `first` up to, not including, `end`. */
export interface ListWindow {
  readonly first: number;
  readonly end: number;
}

export const emptyWindow: ListWindow = { first: 0, end: 0 };

/** The rows a view of the list touches; `top` and `bottom` are pixels from the list's own top. */
export function rowsInView(view: { top: number; bottom: number }, count: number, pitchPx: number): ListWindow {
  if (count === 0 || view.bottom <= view.top) return emptyWindow;
  const first = Math.min(count, Math.max(0, Math.floor(view.top / pitchPx)));
  const end = Math.min(count, Math.max(first, Math.ceil(view.bottom / pitchPx)));
  return { first, end };
}

/**
 * The window to render for the rows in view: `spare` rows beyond them on each side. The current
 * window is kept while at least half of that spare remains on both sides (or it reaches the
 * list's ends), so a scroll renders anew once every `spare / 2` rows, not at every step.
 */
export function nextWindow(current: ListWindow, inView: ListWindow, count: number, spare: number): ListWindow {
  const wantedFirst = Math.max(0, inView.first - Math.floor(spare / 2));
  const wantedEnd = Math.min(count, inView.end + Math.floor(spare / 2));
  if (current.end <= count && current.first <= wantedFirst && current.end >= wantedEnd) return current;
  return { first: Math.max(0, inView.first - spare), end: Math.min(count, inView.end + spare) };
}
