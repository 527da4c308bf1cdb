/**
 * Hands on the latest value given, at most once a frame: a run of thousands of small files
 * finishes several files a frame, and each state change renders and lays out the page again.
 * `flush` hands on a value still waiting at once.
 */
export function latestPerFrame<T>(apply: (value: T) => void): { give(value: T): void; flush(): void } {
  let waiting: { value: T } | undefined;
  let frame: number | undefined;
  const flush = () => {
    if (frame !== undefined) cancelAnimationFrame(frame);
    frame = undefined;
    const given = waiting;
    waiting = undefined;
    if (given !== undefined) apply(given.value);
  };
  return {
    give(value) {
      waiting = { value };
      frame ??= requestAnimationFrame(flush);
    },
    flush,
  };
}
