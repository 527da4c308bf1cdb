import type { ProcessResult } from '../engine/types';
import { listSource, type BatchSource } from './batch-source';
import { sharedPixelBudget, type PixelBudget } from './pixel-budget';
import type { InputFile } from './process-file';
import { requestWorker } from './request-worker';
import { spawnPipelineWorker } from './spawn-worker';
import type { BatchError, BatchOptions, PlacedReport, ProgressCallback } from './types';

interface PoolMember {
  worker: Worker;
  crashed: boolean;
}

function startMember(spawn: () => Worker): PoolMember {
  const member: PoolMember = { worker: spawn(), crashed: false };
  // A worker that raised an error event may never answer again.
  member.worker.addEventListener('error', () => {
    member.crashed = true;
  });
  return member;
}

/**
 * A pool of workers fed one file at a time from a shared counter, each file decoded only once
 * its declared pixels fit the budget (the page's own unless given), in the order the files were taken. A worker that raised an error event is retired and
 * replaced, so every file still ends with a result or an error.
 */
export function processWithWorkers(
  files: readonly InputFile[],
  options: BatchOptions,
  onProgress: ProgressCallback | undefined,
  limit: number,
  spawn: () => Worker = spawnPipelineWorker,
  budget: PixelBudget = sharedPixelBudget(),
): Promise<PlacedReport> {
  return processSourceWithWorkers(listSource(files, options), onProgress, limit, spawn, budget);
}

/** The pool over a run list whose files may still be arriving; a worker starts with its first file. */
export async function processSourceWithWorkers(
  source: BatchSource,
  onProgress: ProgressCallback | undefined,
  limit: number,
  spawn: () => Worker = spawnPipelineWorker,
  budget: PixelBudget = sharedPixelBudget(),
): Promise<PlacedReport> {
  const slots: (ProcessResult | undefined)[] = [];
  const failures: (BatchError & { position: number })[] = [];
  let finished = 0;
  let nextId = 0;
  const members: (PoolMember | undefined)[] = [];

  const runLoop = async (slot: number) => {
    for (;;) {
      const entry = await source.take();
      if (entry === undefined) return;
      const { file, position } = entry;
      // The file's place in the budget's line is taken now, in run order; its pixels are known
      // once its worker has read the header, and a worker that never asks (a file refused
      // before it, a crash) costs nothing.
      let tell: (pixels: number) => void = () => undefined;
      const asked = new Promise<number>((resolve) => (tell = resolve));
      const admitted = budget.acquire(asked);
      const current = members[slot];
      // A worker that crashed on its last file is replaced before the next.
      const member = current === undefined || current.crashed ? startMember(spawn) : current;
      if (member !== current) {
        current?.worker.terminate();
        members[slot] = member;
      }
      const admit = (pixels: number) => {
        tell(pixels);
        return admitted.then(() => undefined);
      };
      const reply = await requestWorker(member.worker, file, entry.options, position, nextId++, admit);
      tell(0);
      void admitted.then((pixels) => budget.release(pixels));
      if (reply.ok) slots[position] = reply.result;
      else failures.push({ position, name: file.name, message: reply.error });
      finished += 1;
      onProgress?.(finished, source.size(), file.name);
    }
  };

  try {
    const count = Math.min(limit, source.size());
    await Promise.all(Array.from({ length: count }, (_, slot) => runLoop(slot)));
  } finally {
    for (const member of members) member?.worker.terminate();
  }
  const placed = slots.flatMap((result, position) => (result === undefined ? [] : [{ result, position }]));
  return {
    results: placed.map(({ result }) => result),
    positions: placed.map(({ position }) => position),
    errors: failures.sort((a, b) => a.position - b.position).map(({ name, message }) => ({ name, message })),
  };
}
