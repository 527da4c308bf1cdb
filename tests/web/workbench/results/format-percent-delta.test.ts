import { describe, expect, it } from 'vitest';
import { formatPercentDelta } from '../../../../web/workbench/results/format-percent-delta';

describe('formatPercentDelta', () => {
  it.each([
    ['halves toward +∞ below zero', 1000, 975, '-2%'],
    ['halves toward +∞ above zero', 1000, 1025, '+3%'],
    ['a quarter of the input', 1_000_000, 250_000, '-75%'],
    ['half as much again', 1000, 1500, '+50%'],
    ['equal sizes', 4096, 4096, '0%'],
    ['a shrink that rounds to zero', 1000, 996, '0%'],
    ['exactly -0.5% rounds up to zero', 1000, 995, '0%'],
    ['exactly +0.5% rounds up to one', 1000, 1005, '+1%'],
    ['just under a half', 1000, 1004, '0%'],
    ['one byte larger of a small file', 3, 4, '+33%'],
    ['everything gone', 800, 0, '-100%'],
    ['many times larger', 10, 1234, '+12240%'],
  ])('%s: %d → %d is %s', (_title, before, after, text) => {
    expect(formatPercentDelta(before, after)).toBe(text);
  });

  it.each([
    [0, 0],
    [0, 10],
  ])('is empty when there is nothing to compare against (%d → %d)', (before, after) => {
    expect(formatPercentDelta(before, after)).toBe('');
  });
});
