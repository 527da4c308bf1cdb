/** Each worker script carries its own copy of the engine and the pipeline. */
export function spawnPipelineWorker(): Worker {
  return new Worker(new URL('./worker.ts', import.meta.url), { type: 'module' });
}
