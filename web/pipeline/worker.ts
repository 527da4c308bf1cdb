/// <reference lib="webworker" />
import { errorText } from './error-text';
import { processFile } from './process-file';
import type { WorkerReply, WorkerRequest } from './types';

const scope = self as unknown as DedicatedWorkerGlobalScope;

/** Answers every request with exactly one reply carrying its id. */
export async function handleWorkerMessage(event: MessageEvent<WorkerRequest>): Promise<void> {
  const { id, index, file, options } = event.data;
  let reply: WorkerReply;
  try {
    reply = { id, ok: true, result: await processFile(file, options, index) };
  } catch (error) {
    reply = { id, ok: false, error: errorText(error) };
  }
  try {
    scope.postMessage(reply);
  } catch (error) {
    // A reply that cannot be copied must still answer, or the runner would wait forever.
    scope.postMessage({ id, ok: false, error: errorText(error) } satisfies WorkerReply);
  }
}

scope.onmessage = handleWorkerMessage;
