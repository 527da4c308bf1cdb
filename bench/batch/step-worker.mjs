// A bench-only worker: one file through the pipeline's own stages (the engine's modules, as the
// real worker runs them), each stage timed on the worker's own clock.
import { declaredSize } from '../../web/engine/declared-size';
import { decodeImage } from '../../web/engine/decode';
import { encodeOutput } from '../../web/engine/encode';
import { normalizeOutputSpec } from '../../web/engine/output-spec';
import { encodeSurface, runRecordedDraws } from '../../web/engine/surface';
import { applyTransform } from '../../web/engine/transform';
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
  // At full size the pipeline copies the frame onto a surface of its own, as here.
  const scaled = resizeStage(bitmap, spec);
  const resized = scaled === bitmap ? applyTransform(bitmap, undefined) : scaled;
  runRecordedDraws(resized);
  bitmap.close();
  mark('resize');
  // `canvasEncoder`: the engine's own PNG encoder, which PNG outputs used before, for a figure beside.
  const blob = output.canvasEncoder === true ? await encodeSurface(resized, 'image/png', 1) : await encodeOutput(resized, spec, { flattenInPlace: true });
  mark('encode');
  self.postMessage({ id, marks, bytes: blob.size, blob });
};
