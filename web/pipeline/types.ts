import type { ProcessOptions, ProcessResult } from '../engine/types';
import type { InputFile } from './process-file';

export interface WorkerRequest {
  id: number;
  index: number;
  file: InputFile;
  options: ProcessOptions;
}

export type WorkerReply = { id: number; ok: true; result: ProcessResult } | { id: number; ok: false; error: string };
