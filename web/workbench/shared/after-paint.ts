/** Resolves once the web view has painted what is rendered now (or soon, where no frames come). */
export function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    // A hidden page gets no animation frames.
    const fallback = setTimeout(resolve, 100);
    requestAnimationFrame(() => {
      clearTimeout(fallback);
      setTimeout(resolve, 0);
    });
  });
}
