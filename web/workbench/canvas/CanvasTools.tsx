import type { ProcessResult } from '../../engine/types';
import { useTranslator } from '../../i18n/use-translator';
import type { PreviewState } from '../../pipeline/live-preview';
import type { FileEdit } from '../../pipeline/types';
import { hasFileEdits, mosaicRegionCount } from '../state/selectors';
import type { CanvasTool, WorkbenchMode } from '../state/types';
import { CanvasMeta } from './CanvasMeta';
import { cropRatioPresets } from './stage-geometry';

interface CanvasToolsProps {
  mode: WorkbenchMode;
  tool: CanvasTool;
  file: Blob | null | undefined;
  result: ProcessResult | null | undefined;
  edit: FileEdit | undefined;
  preview: PreviewState;
  ratioChoice: string;
  onRatioChange(choice: string): void;
  onToolChange(tool: CanvasTool): void;
  onClearCrop(): void;
  onClearMosaic(): void;
  onClearMarks(): void;
}

const editTools = [
  { tool: 'crop', key: 'tool.crop' },
  { tool: 'mosaic', key: 'tool.mosaic' },
  { tool: 'watermark', key: 'tool.watermark' },
] as const;

/** The row above the canvas: tools, the crop ratio, what the file carries, and the sizes. */
export function CanvasTools(props: CanvasToolsProps) {
  const { mode, tool, edit, preview } = props;
  const t = useTranslator();
  const single = mode === 'single';
  const regions = mosaicRegionCount(edit);
  return (
    <div className="canvas-tools">
      <div className="seg">
        {single ? (
          editTools.map((entry) => (
            <button key={entry.tool} type="button" className={tool === entry.tool ? 'active' : undefined} onClick={() => props.onToolChange(entry.tool)}>
              {t(entry.key)}
            </button>
          ))
        ) : (
          <button type="button" className="active">
            {t('view.compare')}
          </button>
        )}
      </div>
      {single && tool === 'crop' ? (
        <select value={props.ratioChoice} onChange={(event) => props.onRatioChange(event.currentTarget.value)}>
          {cropRatioPresets.map((preset) => (
            <option key={preset.value} value={preset.value}>
              {t(preset.labelKey)}
            </option>
          ))}
        </select>
      ) : null}
      {single && edit?.crop !== undefined ? (
        <button type="button" className="chip" onClick={props.onClearCrop}>
          {t('edit.chipCrop')}
        </button>
      ) : null}
      {single && regions > 0 ? (
        <button type="button" className="chip" onClick={props.onClearMosaic}>
          {t('edit.chipMosaic', { n: regions })}
        </button>
      ) : null}
      {preview.busy ? <span className="rendering-hint">{t('edit.rendering')}</span> : null}
      {preview.error === null ? null : (
        <span className="rendering-hint" style={{ color: 'var(--danger)' }}>
          {'⚠ ' + preview.error}
        </span>
      )}
      {single && tool !== 'compare' && hasFileEdits(edit) ? (
        <button type="button" className="icon" onClick={props.onClearMarks}>
          {t('edit.clearMarks')}
        </button>
      ) : null}
      <CanvasMeta file={props.file} preview={preview.image} result={props.result} />
    </div>
  );
}
