import type { ProcessOptions } from '../engine/types';
import { errorText } from './error-text';
import type { AdmitPixels, InputFile } from './process-file';
import type { AdmissionAsk, Admitted, WorkerReply, WorkerRequest } from './types';

export const WORKER_FAILED_PREFIX = 'Worker 处理失败:';
export const UNKNOWN_ERROR = '未知错误';

function eventMessage(event: Event): string {
  const message = event instanceof ErrorEvent ? event.message : '';
  return typeof message === 'string' && message !== '' ? message : UNKNOWN_ERROR;
}

const isAsk = (data: WorkerReply | AdmissionAsk): data is AdmissionAsk => typeof (data as Partial<AdmissionAsk>).admit === 'number';

/**
 * Sends one request and waits for the reply with its id; never rejects. With `admit`, the worker
 * asks before it decodes, and is told to go on once `admit` has made room for what it asked.
 */
export function requestWorker(
  worker: Worker,
  file: InputFile,
  options: ProcessOptions,
  index: number,
  id: number,
  admit?: AdmitPixels,
): Promise<WorkerReply> {
  return new Promise((resolve) => {
    const finish = (reply: WorkerReply) => {
      worker.removeEventListener('message', onMessage);
      worker.removeEventListener('error', onError);
      resolve(reply);
    };
    const onMessage = (event: MessageEvent<WorkerReply | AdmissionAsk>) => {
      if (event.data?.id !== id) return;
      if (!isAsk(event.data)) finish(event.data);
      else if (admit !== undefined) void admit(event.data.admit).then(() => worker.postMessage({ id, admitted: true } satisfies Admitted));
    };
    const onError = (event: Event) => {
      // Handled here, so it must not surface as an uncaught page error.
      event.preventDefault();
      finish({ id, ok: false, error: `${WORKER_FAILED_PREFIX}${eventMessage(event)}` });
    };
    worker.addEventListener('message', onMessage);
    worker.addEventListener('error', onError);
    const request: WorkerRequest = { id, index, file, options, ...(admit !== undefined && { admission: true }) };
    try {
      worker.postMessage(request);
    } catch (error) {
      // Options that cannot be copied (a function, say) fail this file, not the batch.
      finish({ id, ok: false, error: `${WORKER_FAILED_PREFIX}${errorText(error)}` });
    }
  });
}
