// Runs in the test page: real results, encoded by the engine from small painted images.
import type { ProcessResult } from '../../../web/engine/types';
import { processFile } from '../../../web/pipeline/process-file';
import { base64Of, makePng } from '../page-tools';

export async function webpResult(name = '照片.png'): Promise<ProcessResult> {
  const file = await makePng(name, 24, 16, (x, y) => [x * 10, y * 15, 128, 255]);
  return processFile(file, { output: { format: 'image/webp', quality: 0.8 } });
}

export async function dataUrlOf(blob: Blob): Promise<string> {
  return `data:${blob.type};base64,${await base64Of(blob)}`;
}
