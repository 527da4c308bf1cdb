// A bench-only worker: one file through the pipeline's own stages (the engine's modules, as the
// real worker runs them), each stage timed on the worker's own clock.
import { declaredSize } from '../../web/engine/declared-size';
import { decodeImage } from '../../web/engine/decode';
import { encodeOutput } from '../../web/engine/encode';
import { normalizeOutputSpec } from '../../web/engine/output-spec';
import { runRecordedDraws } from '../../web/engine/surface';
import { resizeStage } from '../../web/pipeline/resize-stage';

const now = () => performance.now();

self.onmessage = async (event) => {
  const { id, file, output } = event.data;
  const marks = [['start', now()]];
  const mark = (name) => marks.push([name, now()]);
  const spec = normalizeOutputSpec(output);
  await declaredSize(file);
  mark('header');
  const bitmap = await decodeImage(file);
  mark('decode');
  // As the pipeline does without a turn or flip: the resize draws from the decoded frame itself,
  // run here at once so that its drawing is timed as the resize, not as part of the encode.
  const resized = resizeStage(bitmap, spec);
  runRecordedDraws(resized);
  bitmap.close();
  mark('resize');
  const blob = await encodeOutput(resized, spec, { flattenInPlace: true });
  mark('encode');
  self.postMessage({ id, marks, bytes: blob.size, blob });
};
