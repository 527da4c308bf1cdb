import type { ProcessResult } from '../engine/types';
import { optionsForIndex } from './options-for-index';
import { filePixels, sharedPixelBudget, type PixelBudget } from './pixel-budget';
import type { InputFile } from './process-file';
import { requestWorker } from './request-worker';
import { spawnPipelineWorker } from './spawn-worker';
import type { BatchError, BatchOptions, BatchReport, ProgressCallback } from './types';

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
 * A pool of workers fed one file at a time from a shared counter, each file starting only once
 * its declared pixels fit the budget (the page's own unless given). A worker that raised an error event is retired and
 * replaced, so every file still ends with a result or an error.
 */
export async function processWithWorkers(
  files: readonly InputFile[],
  options: BatchOptions,
  onProgress: ProgressCallback | undefined,
  limit: number,
  spawn: () => Worker = spawnPipelineWorker,
  budget: PixelBudget = sharedPixelBudget(),
): Promise<BatchReport> {
  const slots: (ProcessResult | undefined)[] = files.map(() => undefined);
  const failures: (BatchError & { position: number })[] = [];
  let nextPosition = 0;
  let finished = 0;
  let nextId = 0;
  const members: PoolMember[] = [];

  const runLoop = async (slot: number) => {
    for (;;) {
      const position = nextPosition++;
      if (position >= files.length) return;
      const file = files[position];
      const pixels = await budget.acquire(filePixels(file));
      const reply = await requestWorker(members[slot].worker, file, optionsForIndex(options, position), position, nextId++);
      budget.release(pixels);
      if (reply.ok) slots[position] = reply.result;
      else failures.push({ position, name: file.name, message: reply.error });
      finished += 1;
      onProgress?.(finished, files.length, file.name);
      if (members[slot].crashed && nextPosition < files.length) {
        members[slot].worker.terminate();
        members[slot] = startMember(spawn);
      }
    }
  };

  try {
    const count = Math.min(limit, files.length);
    for (let slot = 0; slot < count; slot++) members.push(startMember(spawn));
    await Promise.all(members.map((_, slot) => runLoop(slot)));
  } finally {
    for (const member of members) member.worker.terminate();
  }
  return {
    results: slots.filter((result): result is ProcessResult => result !== undefined),
    errors: failures.sort((a, b) => a.position - b.position).map(({ name, message }) => ({ name, message })),
  };
}
