import { memo, useState } from 'react';
import type { CropRect, MosaicSpec, ProcessOptions, ProcessResult, WatermarkSpec } from '../../engine/types';
import { useTranslator } from '../../i18n/use-translator';
import { createHeicCache } from '../../pipeline/live-preview';
import type { InputFile } from '../../pipeline/process-file';
import type { FileEdit } from '../../pipeline/types';
import { useObjectUrl } from '../shared/use-object-url';
import { hasLogo, pointWatermarkOf } from '../state/movable-watermark';
import type { CanvasTool, WorkbenchMode } from '../state/types';
import { CanvasTools } from './CanvasTools';
import { CompareView } from './CompareView';
import { EditStage } from './EditStage';
import { ratioOf, showNoopHint } from './stage-geometry';
import { useLivePreview } from './use-live-preview';
import { useShownPicture } from './use-shown-picture';
import { useShownSource } from './use-shown-source';

export interface CanvasViewProps {
  file: InputFile | null | undefined;
  result: ProcessResult | null | undefined;
  edit: FileEdit | null | undefined;
  mode: WorkbenchMode;
  tool: CanvasTool;
  options: ProcessOptions;
  onToolChange(tool: CanvasTool): void;
  onCropChange(crop: CropRect | undefined): void;
  onMosaicChange(mosaic: MosaicSpec | undefined): void;
  onWatermarkChange(watermark: WatermarkSpec | undefined): void;
}

/**
 * The selected file: a before/after compare in batch mode, an edit stage in single-image mode.
 * Memoised, so a run's progress steps leave it alone.
 */
export const CanvasView = memo(function CanvasView(props: CanvasViewProps) {
  const { file, result, mode, tool, options } = props;
  const edit = props.edit ?? undefined;
  const t = useTranslator();
  const [ratioChoice, setRatioChoice] = useState('free');
  const [sliderPercent, setSliderPercent] = useState(50);
  const [selectionRect, setSelectionRect] = useState<CropRect | null>(null);
  const comparing = tool === 'compare';
  // Converted HEIC photos, kept for as long as the canvas lives.
  const [heic] = useState(() => createHeicCache());
  const preview = useLivePreview(file, options, edit, comparing, heic);
  const source = useShownPicture(useShownSource(file, heic));
  const sourceUrl = source?.url ?? null;
  const resultUrl = useShownPicture(result?.blob)?.url ?? null;
  const movable = pointWatermarkOf(edit);
  const logoUrl = useObjectUrl(movable?.kind === 'image' && hasLogo(movable) ? movable.image : null);
  const previewUrl = preview.image?.url ?? null;
  const hasFile = file != null;

  const clearMarks = (): void => {
    props.onCropChange(undefined);
    props.onMosaicChange(undefined);
    setSelectionRect(null);
  };

  return (
    <>
      <CanvasTools
        mode={mode}
        tool={tool}
        file={file}
        result={result}
        edit={edit}
        preview={preview}
        ratioChoice={ratioChoice}
        onRatioChange={setRatioChoice}
        onToolChange={props.onToolChange}
        onClearCrop={() => props.onCropChange(undefined)}
        onClearMosaic={() => props.onMosaicChange(undefined)}
        onClearMarks={clearMarks}
      />
      {comparing ? (
        <CompareView
          hasFile={hasFile}
          sourceUrl={sourceUrl}
          afterUrl={previewUrl ?? resultUrl}
          hasResult={resultUrl !== null}
          hasPreview={previewUrl !== null}
          showNoopHint={showNoopHint(options, edit)}
          sliderPercent={sliderPercent}
          onSliderChange={setSliderPercent}
        />
      ) : (
        <EditStage
          imageUrl={previewUrl ?? sourceUrl}
          pictureWidth={preview.image?.width ?? source?.copyOfWidth}
          hasFile={hasFile}
          edit={edit}
          tool={tool}
          ratio={ratioOf(ratioChoice)}
          logoUrl={logoUrl}
          shownCrop={preview.image?.crop}
          shownTransform={preview.image?.transform}
          selectionRect={selectionRect}
          onSelectionChange={setSelectionRect}
          onCropChange={props.onCropChange}
          onMosaicChange={props.onMosaicChange}
          onWatermarkChange={props.onWatermarkChange}
        />
      )}
      {mode === 'single' ? <p className="preview-hint">{t('single.hint')}</p> : null}
    </>
  );
});
