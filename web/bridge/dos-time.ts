// The two 16-bit MS-DOS stamps a ZIP entry carries, from the local clock.

export interface DosStamp {
  time: number;
  date: number;
}

/** DOS dates cover 1980 to 2107 only; a clock outside that range gets the nearest end. */
export function dosStamp(at: Date): DosStamp {
  const year = at.getFullYear();
  if (year < 1980) return { time: 0, date: 1 + 1 * 32 };
  if (year > 2107) return { time: 29 + 59 * 32 + 23 * 2048, date: 31 + 12 * 32 + 127 * 512 };
  return {
    time: Math.floor(at.getSeconds() / 2) + at.getMinutes() * 32 + at.getHours() * 2048,
    date: at.getDate() + (at.getMonth() + 1) * 32 + (year - 1980) * 512,
  };
}
