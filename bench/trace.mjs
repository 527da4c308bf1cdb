// A trace of the page's main thread while a bench phase runs, and where its long tasks spend
// their time: for each task of 50 ms or more on the renderer's main thread, the self time of
// every traced step inside it, by name (JavaScript calls named by their function).
import { writeFileSync } from 'node:fs';

const CATEGORIES = [
  'toplevel',
  'blink',
  'blink.bindings',
  'Blob',
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'v8',
  'mojom',
  'ipc',
  'loading',
  'renderer.scheduler',
];

/** Starts tracing the browser behind `page`; `stop()` resolves with the trace's events. */
export async function startTrace(browser, page) {
  await browser.startTracing(page, { categories: CATEGORIES, screenshots: false });
  return {
    async stop(savedAs) {
      const buffer = await browser.stopTracing();
      if (savedAs !== undefined) writeFileSync(savedAs, buffer);
      const parsed = JSON.parse(buffer.toString('utf8'));
      return Array.isArray(parsed) ? parsed : parsed.traceEvents;
    },
  };
}

function stepName(event) {
  const data = event.args?.data;
  if (event.name === 'FunctionCall' && data !== undefined) return `JS ${data.functionName || '(anonymous)'} ${String(data.url ?? '').split('/').pop()}:${data.lineNumber ?? ''}`;
  if (event.name === 'EventDispatch' && data?.type !== undefined) return `EventDispatch ${data.type}`;
  if (event.name === 'TimerFire' || event.name === 'FireAnimationFrame') return event.name;
  return event.name;
}

/** The renderer main threads' long tasks, each with its steps' self times, longest first. */
export function longTasks(events, thresholdMs = 50) {
  const mainThreads = new Set(
    events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`),
  );
  const byThread = new Map();
  for (const event of events) {
    if (event.ph !== 'X' || event.dur === undefined || !mainThreads.has(`${event.pid}:${event.tid}`)) continue;
    const key = `${event.pid}:${event.tid}`;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(event);
  }
  const tasks = [];
  for (const list of byThread.values()) {
    // Outer events first at one start time, so a stack gives each event its parent.
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const stack = [];
    let task;
    for (const event of list) {
      while (stack.length > 0 && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= event.ts) stack.pop();
      if (stack.length === 0) {
        task = event.name.endsWith('RunTask') && event.dur >= thresholdMs * 1000 ? { ts: event.ts, ms: event.dur / 1000, self: new Map(), event } : undefined;
      } else if (task !== undefined) {
        const parent = stack[stack.length - 1];
        parent.childUs = (parent.childUs ?? 0) + event.dur;
      }
      stack.push(event);
      if (task !== undefined) event.task = task;
      if (stack.length === 1 && task !== undefined) tasks.push(task);
    }
    for (const event of list) {
      if (event.task === undefined || event === event.task.event) continue;
      const name = stepName(event);
      const self = Math.max(0, event.dur - (event.childUs ?? 0)) / 1000;
      event.task.self.set(name, (event.task.self.get(name) ?? 0) + self);
    }
  }
  return tasks.sort((a, b) => b.ms - a.ms);
}

/** The events the task's JavaScript was called for, in order: "drop", "message", a timer... */
function entryPoints(task, events) {
  const end = task.ts + task.ms * 1000;
  const inside = events.filter((e) => e.pid === task.event.pid && e.tid === task.event.tid && e.ts >= task.ts && e.ts < end);
  const names = inside.filter((e) => e.name === 'EventDispatch' || e.name === 'TimerFire' || e.name === 'FireAnimationFrame' || e.name === 'FunctionCall').map(stepName);
  return [...new Set(names)].slice(0, 8).join(', ');
}

/** The share of the traced time the renderer's main thread spent in tasks, and their count. */
function busyShare(events) {
  const main = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.ph === 'X' && e.name.endsWith('RunTask') && main.has(`${e.pid}:${e.tid}`));
  const timed = events.filter((e) => e.ts > 0);
  const span = timed.reduce((end, e) => Math.max(end, e.ts + (e.dur ?? 0)), 0) - timed.reduce((start, e) => Math.min(start, e.ts), Infinity);
  // Nested tasks (a task run inside another's) are not counted twice: only outermost ones add.
  tasks.sort((a, b) => a.ts - b.ts);
  let busy = 0;
  let reach = 0;
  for (const task of tasks) {
    const end = task.ts + task.dur;
    if (end <= reach) continue;
    busy += end - Math.max(task.ts, reach);
    reach = end;
  }
  return { share: span > 0 ? busy / span : 0, count: tasks.length, spanMs: span / 1000 };
}

/** Prints the longest tasks with their heaviest steps. */
export function printLongTasks(label, events, { tasks = 3, steps = 12 } = {}) {
  const found = longTasks(events);
  const busy = busyShare(events);
  console.log(`${label}: ${found.length} tasks of 50 ms or more on the page's main thread; busy ${(busy.share * 100).toFixed(0)}% of ${busy.spanMs.toFixed(0)} ms in ${busy.count} tasks`);
  for (const task of found.slice(0, tasks)) {
    console.log(`  task of ${task.ms.toFixed(0)} ms (${entryPoints(task, events)}):`);
    const heaviest = [...task.self].sort((a, b) => b[1] - a[1]).slice(0, steps);
    for (const [name, ms] of heaviest) console.log(`    ${ms.toFixed(1).padStart(8)} ms  ${name}`);
  }
}
