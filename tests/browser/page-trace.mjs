// The engine's own record of what a page's main thread did, over the page's DevTools session:
// a test acts as a person would, then reads the trace events of what the engine did meanwhile.

/**
 * Starts tracing `categories`; `stop()` resolves with the events of the page's main thread, or
 * with `everyThread`, every event with its thread's name as `thread`.
 */
export async function tracePage(page, categories) {
  const session = await page.context().newCDPSession(page);
  const events = [];
  session.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  await session.send('Tracing.start', { traceConfig: { includedCategories: categories }, transferMode: 'ReportEvents' });
  return {
    async stop({ everyThread = false } = {}) {
      const complete = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
      await session.send('Tracing.end');
      await complete;
      await session.detach();
      const threads = new Map(events.filter((e) => e.ph === 'M' && e.name === 'thread_name').map((e) => [`${e.pid}:${e.tid}`, e.args?.name]));
      const named = events.map((e) => ({ ...e, thread: threads.get(`${e.pid}:${e.tid}`) }));
      return everyThread ? named : named.filter((e) => e.thread === 'CrRendererMain');
    },
  };
}
