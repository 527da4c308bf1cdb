import { filePixels, sharedPixelBudget } from '../../pipeline/pixel-budget';
import type { PixelBudget } from '../../pipeline/pixel-budget';
import { THUMBNAIL_WORKER_NAME } from './thumbnail-worker';
import type { ThumbnailReply, ThumbnailRequest } from './thumbnail-worker';

/** A thumbnail asked for; `release` says the asker no longer needs it. */
export interface ThumbnailTicket {
  /** The small PNG of the picture as a data URL; rejects when the worker cannot decode the file. */
  made: Promise<string>;
  release(): void;
}

export interface ThumbnailPoolLimits {
  /** Workers decoding at once; each holds one full-size picture while it works. */
  workers: number;
  /** Idle workers end after this long, so they do not stay for the page's life. */
  idleMs: number;
  /** Each decode waits for room for the file's full-size pixels here; none for no limit. */
  budget?: PixelBudget;
}

interface Job {
  request: ThumbnailRequest;
  wanted: number;
  resolve(url: string): void;
  reject(error: Error): void;
}

interface Member {
  worker: Worker;
  job: Job | undefined;
  /** Pixels the member's job holds of the budget. */
  held: number;
}

const WORKER_FAILED = 'thumbnail worker failed';

function spawnThumbnailWorker(): Worker {
  // The page's own script: its thumbnail module serves requests in a worker of this name.
  return new Worker(import.meta.url, { type: 'module', name: THUMBNAIL_WORKER_NAME });
}

/**
 * Makes thumbnails in a few workers. The newest request goes first, so what a scroll has just
 * brought into view appears before what it passed by; a made thumbnail is kept for as long as
 * its file lives, so an item shown again gets it at once.
 */
export function createThumbnailPool(limits: ThumbnailPoolLimits, spawn: () => Worker = spawnThumbnailWorker) {
  const made = new WeakMap<Blob, Map<number, { job: Job; made: Promise<string> }>>();
  const waiting: Job[] = [];
  const members: Member[] = [];
  let nextId = 1;
  let idleTimer: ReturnType<typeof setTimeout> | undefined;

  const retire = (member: Member) => {
    member.worker.terminate();
    members.splice(members.indexOf(member), 1);
  };

  const scheduleIdleEnd = () => {
    clearTimeout(idleTimer);
    idleTimer = undefined;
    if (waiting.length > 0 || members.some((member) => member.job !== undefined)) return;
    idleTimer = setTimeout(() => members.slice().forEach(retire), limits.idleMs);
  };

  const finish = (member: Member, outcome: ThumbnailReply) => {
    const job = member.job;
    member.job = undefined;
    limits.budget?.release(member.held);
    member.held = 0;
    if (job === undefined) return;
    if (outcome.ok) job.resolve(outcome.url);
    else job.reject(new Error(outcome.error));
  };

  const startMember = (): Member => {
    const member: Member = { worker: spawn(), job: undefined, held: 0 };
    members.push(member);
    member.worker.onmessage = (event: MessageEvent<ThumbnailReply>) => {
      if (member.job?.request.id !== event.data.id) return;
      finish(member, event.data);
      dispatch();
    };
    member.worker.onerror = (event) => {
      // A broken worker fails the picture it holds; a fresh one takes the next.
      event.preventDefault();
      const id = member.job?.request.id ?? 0;
      retire(member);
      finish(member, { id, ok: false, error: WORKER_FAILED });
      dispatch();
    };
    return member;
  };

  function dispatch(): void {
    while (waiting.length > 0) {
      const member = members.find((candidate) => candidate.job === undefined) ?? (members.length < limits.workers ? startMember() : undefined);
      if (member === undefined) break;
      const job = waiting.pop() as Job;
      member.job = job;
      void start(member, job);
    }
    scheduleIdleEnd();
  }

  async function start(member: Member, job: Job): Promise<void> {
    const granted = limits.budget === undefined ? 0 : await limits.budget.acquire(filePixels(job.request.file));
    // The worker may have failed while the job waited for room.
    if (member.job !== job) {
      limits.budget?.release(granted);
      return;
    }
    member.held = granted;
    member.worker.postMessage(job.request);
  }

  const forget = (file: Blob, boxPx: number, job: Job) => {
    const index = waiting.indexOf(job);
    if (index < 0) return;
    // Not started yet and nobody waits for it: it is made again if asked for again.
    waiting.splice(index, 1);
    made.get(file)?.delete(boxPx);
    scheduleIdleEnd();
  };

  return (file: Blob, boxPx: number): ThumbnailTicket => {
    const sizes = made.get(file) ?? new Map<number, { job: Job; made: Promise<string> }>();
    made.set(file, sizes);
    let entry = sizes.get(boxPx);
    if (entry === undefined) {
      let settle: Pick<Job, 'resolve' | 'reject'> | undefined;
      const promise = new Promise<string>((resolve, reject) => (settle = { resolve, reject }));
      // A failure nobody waits for any more is not an unhandled one.
      promise.catch(() => undefined);
      const job: Job = { request: { id: nextId++, file, boxPx }, wanted: 0, ...(settle as Pick<Job, 'resolve' | 'reject'>) };
      entry = { job, made: promise };
      sizes.set(boxPx, entry);
      waiting.push(job);
      dispatch();
    }
    const { job } = entry;
    job.wanted++;
    let released = false;
    return {
      made: entry.made,
      release: () => {
        if (released) return;
        released = true;
        job.wanted--;
        if (job.wanted === 0) forget(file, boxPx, job);
      },
    };
  };
}

let pool: ReturnType<typeof createThumbnailPool> | undefined;

/** A thumbnail of the file whose shorter side is `boxPx` device pixels, from the page's pool, within the page's pixel budget. */
export function requestThumbnail(file: Blob, boxPx: number): ThumbnailTicket {
  pool ??= createThumbnailPool({ workers: 2, idleMs: 3000, budget: sharedPixelBudget() });
  return pool(file, boxPx);
}
