/// <reference lib="webworker" />
import { errorText } from './error-text';
import { processFile } from './process-file';
import type { AdmitPixels } from './process-file';
import type { Admitted, WorkerReply, WorkerRequest } from './types';

const scope = self as unknown as DedicatedWorkerGlobalScope;

/** Requests waiting for the page to admit their pixels, by id. */
const awaitingAdmission = new Map<number, () => void>();

/**
 * Asks the page for room in its budget and waits for it. The header is read here, not on the
 * page, whose thread would otherwise make a blocking call to the browser for every file.
 */
function askAdmission(id: number): AdmitPixels {
  return (pixels) =>
    new Promise((admitted) => {
      awaitingAdmission.set(id, admitted);
      scope.postMessage({ id, admit: pixels });
    });
}

/** Answers every request with exactly one reply carrying its id. */
export async function handleWorkerMessage(event: MessageEvent<WorkerRequest>): Promise<void> {
  const { id, index, file, options, admission } = event.data;
  let reply: WorkerReply;
  try {
    reply = { id, ok: true, result: await processFile(file, options, index, admission === true ? askAdmission(id) : undefined) };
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

function isAdmitted(data: unknown): data is Admitted {
  return typeof data === 'object' && data !== null && (data as Partial<Admitted>).admitted === true;
}

scope.onmessage = (event: MessageEvent<WorkerRequest | Admitted>) => {
  const { data } = event;
  if (!isAdmitted(data)) {
    void handleWorkerMessage(event as MessageEvent<WorkerRequest>);
    return;
  }
  const admitted = awaitingAdmission.get(data.id);
  awaitingAdmission.delete(data.id);
  admitted?.();
};
