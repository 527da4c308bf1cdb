import type { ChangeEvent } from 'react';
import { roundHalfUp } from '../../../engine/rounding';
import type { MosaicSpec, WatermarkSpec } from '../../../engine/types';
import { useTranslator } from '../../../i18n/use-translator';
import type { FileEdit } from '../../../pipeline/types';
import { defaultPointWatermark, movableImageWatermark } from '../../canvas/movable-watermark';
import { hasLogo, mosaicRegionCount } from '../../canvas/stage-geometry';
import type { CanvasTool } from '../../state/types';

export interface RefineToolsPanelProps {
  tool: CanvasTool;
  edit: FileEdit | null | undefined;
  /** One member of the file's refinements, replaced; an absent value removes it. */
  onChange(change: Partial<FileEdit>): void;
  disabled: boolean;
}

// Typed numbers are stored as typed; an emptied field is 0.
const typedNumber = (event: ChangeEvent<HTMLInputElement>): number => {
  const value = Number(event.currentTarget.value);
  return Number.isFinite(value) ? value : 0;
};
const percentOf = (fraction: number): number => roundHalfUp(fraction * 100);

/** The selected file's crop, mosaic and movable-watermark settings that are not drawn on the canvas. */
export function RefineToolsPanel({ tool, edit, onChange, disabled }: RefineToolsPanelProps) {
  const t = useTranslator();

  if (tool === 'crop') {
    return (
      <>
        <p className="field-hint">{t('single.cropHint')}</p>
        <div className="field">
          <label>{t('single.currentCrop')}</label>
          <button type="button" disabled={disabled || edit?.crop === undefined} onClick={() => onChange({ crop: undefined })}>
            {t('single.clearCrop')}
          </button>
        </div>
      </>
    );
  }

  if (tool === 'mosaic') {
    const current = edit?.mosaic;
    const blur = current?.mode === 'blur';
    const setMosaic = (member: Partial<MosaicSpec>): void => onChange({ mosaic: { mode: 'pixelate', regions: [], ...current, ...member } });
    const regions = mosaicRegionCount(edit ?? undefined);
    return (
      <>
        <p className="field-hint">{t('single.mosaicHint')}</p>
        <div className="field">
          <label>{t('single.mosaicMode')}</label>
          <div className="seg-col">
            <button type="button" className={blur ? undefined : 'active'} disabled={disabled} onClick={() => setMosaic({ mode: 'pixelate' })}>
              {t('single.pixelate')}
            </button>
            <button type="button" className={blur ? 'active' : undefined} disabled={disabled} onClick={() => setMosaic({ mode: 'blur' })}>
              {t('single.blurMode')}
            </button>
          </div>
        </div>
        {blur ? (
          <div className="field">
            <label htmlFor="mosaic-blur">{t('single.blurRadius')}</label>
            <input
              id="mosaic-blur"
              type="number"
              min={2}
              max={60}
              value={current?.blurRadius ?? 8}
              disabled={disabled}
              onChange={(event) => setMosaic({ blurRadius: typedNumber(event) })}
            />
          </div>
        ) : (
          <div className="field">
            <label htmlFor="mosaic-pixel">{t('single.pixelSize')}</label>
            <input
              id="mosaic-pixel"
              type="number"
              min={2}
              max={80}
              value={current?.pixelSize ?? 24}
              disabled={disabled}
              onChange={(event) => setMosaic({ pixelSize: typedNumber(event) })}
            />
          </div>
        )}
        <div className="field">
          <label>{t('single.selected', { n: regions })}</label>
          <button type="button" disabled={disabled || regions === 0} onClick={() => onChange({ mosaic: undefined })}>
            {t('single.clearMosaic')}
          </button>
        </div>
      </>
    );
  }

  const w = edit?.watermark;
  if (w === undefined) {
    return (
      <>
        <p className="field-hint">{t('single.wmAddHint')}</p>
        <div className="field">
          <button type="button" disabled={disabled} onClick={() => onChange({ watermark: { ...defaultPointWatermark } })}>
            {t('single.wmAdd')}
          </button>
        </div>
      </>
    );
  }

  const isImage = w.kind === 'image';
  const set = (member: Partial<WatermarkSpec>): void => onChange({ watermark: { ...w, ...member } });
  const chooseLogo = (event: ChangeEvent<HTMLInputElement>): void => {
    const chosen = event.currentTarget.files?.[0];
    // Cleared so that choosing the same file again is reported again.
    event.currentTarget.value = '';
    if (chosen !== undefined) set({ image: chosen });
  };
  return (
    <>
      <p className="field-hint">{t('single.wmDragHint')}</p>
      <div className="field">
        <label>{t('single.wmType')}</label>
        <div className="seg-col">
          <button type="button" className={isImage ? undefined : 'active'} disabled={disabled} onClick={() => onChange({ watermark: { ...defaultPointWatermark } })}>
            {t('single.text')}
          </button>
          <button
            type="button"
            className={isImage ? 'active' : undefined}
            disabled={disabled}
            onClick={() => onChange({ watermark: movableImageWatermark(isImage ? w.image : null) })}
          >
            {t('single.imageLogo')}
          </button>
        </div>
      </div>
      {isImage ? (
        <div className="field">
          <label htmlFor="swm-logo">{t('single.wmLogo')}</label>
          <input id="swm-logo" type="file" accept="image/png,image/webp,image/jpeg" disabled={disabled} onChange={chooseLogo} />
          {hasLogo(w) ? null : <p className="field-hint">{t('single.wmLogoMissing')}</p>}
          <label htmlFor="swm-scale">
            {t('single.wmScale')} <b>{percentOf(w.scale ?? 0.2)}%</b>
          </label>
          <input
            id="swm-scale"
            type="range"
            min={2}
            max={60}
            value={percentOf(w.scale ?? 0.2)}
            disabled={disabled}
            onChange={(event) => set({ scale: Number(event.currentTarget.value) / 100 })}
          />
        </div>
      ) : (
        <>
          <div className="field">
            <label htmlFor="swm-text">{t('single.wmTextLabel')}</label>
            <input id="swm-text" type="text" value={w.text ?? ''} disabled={disabled} onChange={(event) => set({ text: event.currentTarget.value })} />
          </div>
          <div className="field two-col">
            <div>
              <label htmlFor="swm-size">{t('single.wmFontSize')}</label>
              <input id="swm-size" type="number" min={4} value={w.fontSize ?? 0} disabled={disabled} onChange={(event) => set({ fontSize: typedNumber(event) })} />
            </div>
            <div>
              <label htmlFor="swm-color">{t('single.wmColor')}</label>
              <input id="swm-color" type="color" value={w.color ?? '#ffffff'} disabled={disabled} onChange={(event) => set({ color: event.currentTarget.value })} />
            </div>
          </div>
        </>
      )}
      <div className="field">
        <label htmlFor="swm-opacity">
          {t('single.opacity')} <b>{percentOf(w.opacity ?? 0.5)}%</b>
        </label>
        <input
          id="swm-opacity"
          type="range"
          min={0}
          max={100}
          value={percentOf(w.opacity ?? 0.5)}
          disabled={disabled}
          onChange={(event) => set({ opacity: Number(event.currentTarget.value) / 100 })}
        />
      </div>
      <div className="field">
        <label htmlFor="swm-angle">{t('single.angle')}</label>
        <input id="swm-angle" type="number" min={-180} max={180} value={w.angle ?? 0} disabled={disabled} onChange={(event) => set({ angle: typedNumber(event) })} />
      </div>
      <div className="field">
        <button type="button" disabled={disabled} onClick={() => onChange({ watermark: undefined })}>
          {t('single.removeWatermark')}
        </button>
      </div>
      <p className="field-hint">{t('single.wmPreviewHint')}</p>
    </>
  );
}
