import type { ProcessResult } from '../../engine/types';
import { useTranslator } from '../../i18n/use-translator';
import type { PreviewImage } from '../../pipeline/live-preview';
import { formatBytes } from '../shared/format-bytes';

interface CanvasMetaProps {
  file: Blob | null | undefined;
  preview: PreviewImage | null;
  result: ProcessResult | null | undefined;
}

/** Sizes of the source, the live preview and the last batch result. */
export function CanvasMeta({ file, preview, result }: CanvasMetaProps) {
  const t = useTranslator();
  return (
    <span className="canvas-meta">
      {file == null ? null : <span>{t('canvas.metaOriginal', { size: formatBytes(file.size) })}</span>}
      {preview === null ? null : <span>{' · ' + t('canvas.metaLive', { w: preview.width, h: preview.height })}</span>}
      {result == null ? null : (
        <span>{' ' + t('canvas.metaResult', { w: result.width, h: result.height, size: formatBytes(result.blob.size) })}</span>
      )}
    </span>
  );
}
