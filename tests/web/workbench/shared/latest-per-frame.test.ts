import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { latestPerFrame } from '../../../../web/workbench/shared/latest-per-frame';

let frames: Map<number, FrameRequestCallback>;
const runFrame = () => {
  const due = [...frames.values()];
  frames.clear();
  due.forEach((callback) => callback(0));
};

beforeEach(() => {
  frames = new Map();
  let next = 1;
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => (frames.set(next, callback), next++));
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
});
afterEach(() => vi.unstubAllGlobals());

describe('latestPerFrame', () => {
  it('hands on only the last of the values given within a frame, once', () => {
    const applied: number[] = [];
    const progress = latestPerFrame((value: number) => applied.push(value));
    [1, 2, 3].forEach(progress.give);
    expect(applied).toEqual([]);
    runFrame();
    expect(applied).toEqual([3]);
    runFrame();
    expect(applied).toEqual([3]);
    progress.give(4);
    runFrame();
    expect(applied).toEqual([3, 4]);
  });

  it('flush hands on a waiting value at once and leaves no frame behind', () => {
    const applied: number[] = [];
    const progress = latestPerFrame((value: number) => applied.push(value));
    progress.give(7);
    progress.flush();
    expect(applied).toEqual([7]);
    expect(frames.size).toBe(0);
    progress.flush();
    expect(applied).toEqual([7]);
  });
});
