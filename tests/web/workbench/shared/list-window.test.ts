import { describe, expect, it } from 'vitest';
import { emptyWindow, nextWindow, rowsInView } from '../../../../web/workbench/shared/list-window';

describe('rowsInView', () => {
  it.each([
    ['the top of a long list', { top: 0, bottom: 560 }, 20000, { first: 0, end: 10 }],
    ['a view between rows takes both rows it cuts', { top: 100, bottom: 200 }, 20000, { first: 1, end: 4 }],
    ['the end of the list', { top: 1119700, bottom: 1120300 }, 20000, { first: 19994, end: 20000 }],
    ['a view above the list', { top: -900, bottom: -300 }, 100, { first: 0, end: 0 }],
    ['a view below the list', { top: 9000, bottom: 9600 }, 100, { first: 100, end: 100 }],
    ['a list shorter than the view', { top: -50, bottom: 2000 }, 3, { first: 0, end: 3 }],
    ['an empty list', { top: 0, bottom: 500 }, 0, emptyWindow],
    ['a view of no height', { top: 300, bottom: 300 }, 100, emptyWindow],
  ])('%s', (_, view, count, expected) => {
    expect(rowsInView(view, count, 56)).toEqual(expected);
  });
});

describe('nextWindow', () => {
  it.each([
    ['a first view renders its rows and the spare below', emptyWindow, { first: 0, end: 10 }, 20000, { first: 0, end: 210 }],
    ['a small scroll keeps the window', { first: 0, end: 210 }, { first: 40, end: 50 }, 20000, { first: 0, end: 210 }],
    ['a scroll past half the spare moves it', { first: 0, end: 210 }, { first: 120, end: 130 }, 20000, { first: 0, end: 330 }],
    ['a jump to the end renders the end', { first: 0, end: 210 }, { first: 19990, end: 20000 }, 20000, { first: 19790, end: 20000 }],
    ['a window at the end stays while the view is there', { first: 19790, end: 20000 }, { first: 19960, end: 19970 }, 20000, { first: 19790, end: 20000 }],
    ['a longer queue grows the window to its spare', { first: 0, end: 12 }, { first: 0, end: 10 }, 20000, { first: 0, end: 210 }],
    ['a shorter queue cuts it', { first: 0, end: 210 }, { first: 0, end: 5 }, 5, { first: 0, end: 5 }],
    ['a cleared queue renders nothing', { first: 0, end: 210 }, emptyWindow, 0, emptyWindow],
  ])('%s', (_, current, inView, count, expected) => {
    expect(nextWindow(current, inView, count, 200)).toEqual(expected);
  });

  it('returns the very window it keeps, so React sees no change', () => {
    const current = { first: 0, end: 210 };
    expect(nextWindow(current, { first: 10, end: 20 }, 20000, 200)).toBe(current);
  });
});
