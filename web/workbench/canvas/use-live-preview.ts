import { useEffect, useRef, useState } from 'react';
import type { ProcessOptions } from '../../engine/types';
import { useTranslator } from '../../i18n/use-translator';
import { createPreviewRender, createPreviewScheduler, noPreview, previewKey, previewOptions } from '../../pipeline/live-preview';
import type { HeicCache, PreviewScheduler, PreviewState } from '../../pipeline/live-preview';
import type { InputFile } from '../../pipeline/process-file';
import type { FileEdit } from '../../pipeline/types';

/**
 * The selected file rendered with the current options, 250 ms after the last change.
 * `drawMovable`: the view has no handle of its own for a movable watermark, so the render draws it.
 */
export function useLivePreview(
  file: InputFile | null | undefined,
  options: ProcessOptions,
  edit: FileEdit | undefined,
  drawMovable: boolean,
  heic: HeicCache,
): PreviewState {
  const t = useTranslator();
  const [state, setState] = useState<PreviewState>(noPreview);
  const [render] = useState(() => createPreviewRender(heic));
  const scheduler = useRef<PreviewScheduler | null>(null);

  useEffect(() => {
    const own = createPreviewScheduler({ render, onChange: setState });
    scheduler.current = own;
    return () => {
      own.dispose();
      scheduler.current = null;
      setState(noPreview);
    };
  }, [render]);

  const key = previewKey(options, edit);
  useEffect(() => {
    scheduler.current?.request(
      file == null
        ? null
        : {
            file,
            options: previewOptions(options, edit, drawMovable),
            renderFailedText: t('edit.renderFailed'),
            heicFailedText: t('error.heic'),
          },
    );
    // The key stands for options and edit; the texts are taken as they are at the request.
  }, [file, key, drawMovable]);

  return state;
}
