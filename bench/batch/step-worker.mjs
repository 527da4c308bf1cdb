// A bench-only worker: one file through the pipeline's own stages (the engine's modules, as the
// real worker runs them), each stage timed on the worker's own clock.
import { declaredSize } from '../../web/engine/declared-size';
import { decodeImage } from '../../web/engine/decode';
import { encodeOutput } from '../../web/engine/encode';
import { normalizeOutputSpec } from '../../web/engine/output-spec';
import { releaseSurface, runRecordedDraws } from '../../web/engine/surface';
import { applyCrop, applyTransform } from '../../web/engine/transform';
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
  const surface = applyTransform(applyCrop(bitmap, undefined), undefined);
  runRecordedDraws(surface);
  bitmap.close();
  mark('copy');
  const resized = resizeStage(surface, spec);
  if (resized !== surface) releaseSurface(surface);
  mark('resize');
  const blob = await encodeOutput(resized, spec, { flattenInPlace: true });
  mark('encode');
  self.postMessage({ id, marks, bytes: blob.size, blob });
};
