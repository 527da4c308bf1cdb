/// <reference lib="webworker" />
import { processFile } from './process-file';
import type { WorkerReply, WorkerRequest } from './types';

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = async (event: MessageEvent<WorkerRequest>) => {
  const { id, index, file, options } = event.data;
  let reply: WorkerReply;
  try {
    reply = { id, ok: true, result: await processFile(file, options, index) };
  } catch (error) {
    reply = { id, ok: false, error: error instanceof Error ? error.message : String(error) };
  }
  scope.postMessage(reply);
};
