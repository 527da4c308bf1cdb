import { describe, expect, it } from 'vitest';
import { arrivingSource, listSource, type BatchEntry } from '../../../web/pipeline/batch-source';
import type { InputFile } from '../../../web/pipeline/process-file';

const file = (name: string): InputFile => Object.assign(new Blob([name]), { name });
const options = { output: { format: 'image/png' as const } };

/** Promises settled by hand, in any order. */
function arrivals(count: number) {
  const settle: ((entry: Omit<BatchEntry, 'position'> | undefined) => void)[] = [];
  const promises = Array.from({ length: count }, () => new Promise<Omit<BatchEntry, 'position'> | undefined>((resolve) => settle.push(resolve)));
  return { promises, settle };
}

const names = (entries: (BatchEntry | undefined)[]) => entries.map((entry) => (entry === undefined ? null : `${entry.position}:${entry.file.name}`));

describe('listSource', () => {
  it('hands out each file once, in order, with its own options, then nothing', async () => {
    const png = { output: { format: 'image/png' as const } };
    const webp = { output: { format: 'image/webp' as const } };
    const source = listSource([file('a'), file('b')], [png, webp]);
    const taken = [await source.take(), await source.take(), await source.take()];
    expect(names(taken)).toEqual(['0:a', '1:b', null]);
    expect(taken.map((entry) => entry?.options)).toEqual([png, webp, undefined]);
    expect(source.size()).toBe(2);
  });
});

describe('arrivingSource', () => {
  it('hands out entries in queue order whatever order they arrive in, and numbers only those that came', async () => {
    const { promises, settle } = arrivals(4);
    const source = arrivingSource(promises);
    const taking = [source.take(), source.take(), source.take(), source.take()];
    settle[3]({ file: file('d'), options });
    settle[1](undefined);
    settle[2]({ file: file('c'), options });
    expect(source.size()).toBe(4);
    settle[0]({ file: file('a'), options });
    expect(names(await Promise.all(taking))).toEqual(['0:a', '1:c', '2:d', null]);
    expect(source.size()).toBe(3);
  });

  it('gives the first entry while a later one is still on its way', async () => {
    const { promises, settle } = arrivals(2);
    const source = arrivingSource(promises);
    settle[0]({ file: file('a'), options });
    expect(names([await source.take()])).toEqual(['0:a']);
    const second = source.take();
    settle[1]({ file: file('b'), options });
    expect(names([await second, await source.take()])).toEqual(['1:b', null]);
  });

  it('counts a drop in its size as soon as it is known, before the takes reach it', async () => {
    const { promises, settle } = arrivals(3);
    const source = arrivingSource(promises);
    settle[2](undefined);
    await promises[2];
    await Promise.resolve();
    expect(source.size()).toBe(2);
    settle[0](undefined);
    settle[1](undefined);
    expect(await source.take()).toBeUndefined();
    expect(source.size()).toBe(0);
  });
});
