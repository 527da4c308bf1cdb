// Peak memory of process trees, resident (RSS) and proportional (PSS, shared pages split between
// their users, so a tree of processes is not counted twice), side by side.
import { readFileSync } from 'node:fs';
import { withDescendants } from '../process-memory.mjs';

const SAMPLE_MS = 50;

function kiB(pid, file, field) {
  try {
    const match = readFileSync(`/proc/${pid}/${file}`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+)`, 'm'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0; // the process ended while we looked
  }
}

/** Samples the summed RSS and PSS of a changing set of roots and their children until stopped. */
export function memorySampler(rootsNow) {
  let rss = 0;
  let pss = 0;
  const tick = () => {
    const pids = withDescendants(rootsNow());
    rss = Math.max(rss, pids.reduce((sum, pid) => sum + kiB(pid, 'status', 'VmRSS'), 0));
    pss = Math.max(pss, pids.reduce((sum, pid) => sum + kiB(pid, 'smaps_rollup', 'Pss'), 0));
  };
  tick();
  const timer = setInterval(tick, SAMPLE_MS);
  return {
    stop() {
      clearInterval(timer);
      tick();
      return { rssKiB: rss, pssKiB: pss };
    },
  };
}

/** A sampler over the processes that a tool pool starts and ends. */
export function poolSampler() {
  const live = new Set();
  const sampler = memorySampler(() => [...live]);
  return { onStart: (pid) => live.add(pid), onExit: (pid) => live.delete(pid), stop: () => sampler.stop() };
}
