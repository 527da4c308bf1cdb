import { describe, expect, it } from 'vitest';
import { dosStamp } from '../../../web/bridge/dos-time';

// A zone far from UTC, so that local and universal fields differ.
process.env.TZ = 'Asia/Shanghai';

describe('dosStamp', () => {
  it('takes the local date and time, seconds halved and rounded down', () => {
    // 2026-12-15 17:45:59 UTC is 2026-12-16 01:45:59 in Shanghai.
    const stamp = dosStamp(new Date(Date.UTC(2026, 11, 15, 17, 45, 59)));
    expect(stamp.time).toBe(29 + 45 * 32 + 1 * 2048);
    expect(stamp.date).toBe(16 + 12 * 32 + 46 * 512);
  });

  it.each([
    ['the first moment DOS can hold', new Date(1980, 0, 1, 0, 0, 0), { time: 0, date: 1 + 32 }],
    ['the last moment DOS can hold', new Date(2107, 11, 31, 23, 59, 59), { time: 29 + 59 * 32 + 23 * 2048, date: 31 + 12 * 32 + 127 * 512 }],
    ['a clock before 1980 gets the first', new Date(1970, 5, 1, 12, 0, 0), { time: 0, date: 1 + 32 }],
    ['a clock after 2107 gets the last', new Date(2200, 0, 1, 0, 0, 0), { time: 29 + 59 * 32 + 23 * 2048, date: 31 + 12 * 32 + 127 * 512 }],
  ])('%s', (_, at, stamp) => expect(dosStamp(at)).toEqual(stamp));

  it('two moments across a two-second boundary are two seconds apart', () => {
    const before = dosStamp(new Date(2026, 0, 2, 3, 4, 5, 999));
    const after = dosStamp(new Date(2026, 0, 2, 3, 4, 6, 0));
    expect(after.time - before.time).toBe(1);
  });
});
