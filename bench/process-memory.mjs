// Memory of a process tree, sampled while a benchmark runs.
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { isMainThread, parentPort, Worker, workerData } from 'node:worker_threads';

/** Every process below the given roots, from /proc's parent links. */
export function withDescendants(roots) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  const all = new Set();
  const walk = (pid) => {
    if (all.has(pid)) return;
    all.add(pid);
    for (const child of children.get(pid) ?? []) walk(child);
  };
  roots.forEach(walk);
  return [...all];
}

/** A process's resident memory in KiB: its proportional share (Pss) where the kernel gives it, else VmRSS. */
export function residentKiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+)/m);
    if (rollup) return Number(rollup[1]);
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m);
    return line ? Number(line[1]) : 0;
  } catch {
    return 0;
  }
}

/** Samples the summed memory of a changing set of processes (and their children); stop() gives the peak in KiB. */
export function memorySampler(rootsNow, intervalMs = 50) {
  let peak = 0;
  const tick = () => {
    const total = withDescendants(rootsNow()).reduce((sum, pid) => sum + residentKiB(pid), 0);
    peak = Math.max(peak, total);
  };
  const timer = setInterval(tick, intervalMs);
  return {
    stop() {
      clearInterval(timer);
      tick();
      return peak;
    },
  };
}

/**
 * The same for fixed roots, sampled on a thread of its own: one sample reads every process's
 * memory map, tens of milliseconds for a large one, which would otherwise hold up the bench's
 * own calls into the page. `stop()` resolves with the peak in KiB.
 */
export function memorySamplerThread(roots, intervalMs = 50) {
  const worker = new Worker(fileURLToPath(import.meta.url), { workerData: { sampledRoots: roots, intervalMs } });
  return {
    stop() {
      const peak = new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
      });
      worker.postMessage('stop');
      return peak.finally(() => worker.terminate());
    },
  };
}

if (!isMainThread && workerData?.sampledRoots !== undefined) {
  const sampler = memorySampler(() => workerData.sampledRoots, workerData.intervalMs);
  parentPort.once('message', () => parentPort.postMessage(sampler.stop()));
}

export const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
