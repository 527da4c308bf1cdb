import type { ChangeEvent } from 'react';
import { roundHalfUp } from '../../../engine/rounding';
import type { MosaicSpec, WatermarkSpec } from '../../../engine/types';
import { useTranslator } from '../../../i18n/use-translator';
import type { FileEdit } from '../../../pipeline/types';
import { defaultPointWatermark, hasLogo, movableImageWatermark } from '../../state/movable-watermark';
import { mosaicRegionCount } from '../../state/selectors';
import type { CanvasTool, EditChange } from '../../state/types';
import { Field } from '../controls/Field';
import { NumberInput } from '../controls/NumberInput';
import { SegButtons } from '../controls/SegButtons';
import { Slider } from '../controls/Slider';
import { SliderField } from '../controls/SliderField';
import { TextInput } from '../controls/TextInput';

export interface RefineToolsPanelProps {
  tool: CanvasTool;
  edit: FileEdit | null | undefined;
  /** One member of the file's refinements, replaced; an absent value removes it. */
  onChange(change: EditChange): void;
  disabled: boolean;
}

// A typed number is stored as typed, out of bounds too; an emptied field is 0.
const typed = (value: number | null): number => value ?? 0;
const percentOf = (fraction: number): number => roundHalfUp(fraction * 100);

/** The selected file's crop, mosaic and movable-watermark settings that are not drawn on the canvas. */
export function RefineToolsPanel({ tool, edit, onChange, disabled }: RefineToolsPanelProps) {
  const t = useTranslator();

  if (tool === 'crop') {
    return (
      <>
        <p className="field-hint">{t('single.cropHint')}</p>
        <Field label={t('single.currentCrop')}>
          <button type="button" disabled={disabled || edit?.crop == null} onClick={() => onChange({ crop: undefined })}>
            {t('single.clearCrop')}
          </button>
        </Field>
      </>
    );
  }

  if (tool === 'mosaic') {
    const current = edit?.mosaic;
    const mode = current?.mode === 'blur' ? 'blur' : 'pixelate';
    const setMosaic = (member: Partial<MosaicSpec>): void => onChange({ mosaic: { mode: 'pixelate', regions: [], ...current, ...member } });
    const regions = mosaicRegionCount(edit ?? undefined);
    const modes = [
      { value: 'pixelate', label: t('single.pixelate') },
      { value: 'blur', label: t('single.blurMode') },
    ];
    return (
      <>
        <p className="field-hint">{t('single.mosaicHint')}</p>
        <Field label={t('single.mosaicMode')}>
          <SegButtons buttons={modes} active={mode} disabled={disabled} onPick={(picked) => setMosaic({ mode: picked })} />
        </Field>
        {mode === 'blur' ? (
          <Field htmlFor="mosaic-blur" label={t('single.blurRadius')}>
            <NumberInput id="mosaic-blur" min={2} max={60} value={current?.blurRadius ?? 8} disabled={disabled} onEntry={(v) => setMosaic({ blurRadius: typed(v) })} />
          </Field>
        ) : (
          <Field htmlFor="mosaic-pixel" label={t('single.pixelSize')}>
            <NumberInput id="mosaic-pixel" min={2} max={80} value={current?.pixelSize ?? 24} disabled={disabled} onEntry={(v) => setMosaic({ pixelSize: typed(v) })} />
          </Field>
        )}
        <Field label={t('single.selected', { n: regions })}>
          <button type="button" disabled={disabled || regions === 0} onClick={() => onChange({ mosaic: undefined })}>
            {t('single.clearMosaic')}
          </button>
        </Field>
      </>
    );
  }

  const w = edit?.watermark;
  if (w == null) {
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

  const kind = w.kind === 'image' ? 'image' : 'text';
  const kinds = [
    { value: 'text', label: t('single.text') },
    { value: 'image', label: t('single.imageLogo') },
  ];
  // Either button replaces the whole watermark; a logo is the one thing an image switch keeps.
  const pickKind = (picked: string): void =>
    onChange({ watermark: picked === 'image' ? movableImageWatermark(kind === 'image' ? w.image : null) : { ...defaultPointWatermark } });
  const set = (member: Partial<WatermarkSpec>): void => onChange({ watermark: { ...w, ...member } });
  const chooseLogo = (event: ChangeEvent<HTMLInputElement>): void => {
    const chosen = event.currentTarget.files?.[0];
    // Cleared so that choosing the same file again is reported again.
    event.currentTarget.value = '';
    if (chosen !== undefined) set({ image: chosen });
  };
  const scale = percentOf(w.scale ?? 0.2);
  const opacity = percentOf(w.opacity ?? 0.5);
  return (
    <>
      <p className="field-hint">{t('single.wmDragHint')}</p>
      <Field label={t('single.wmType')}>
        <SegButtons buttons={kinds} active={kind} disabled={disabled} onPick={pickKind} />
      </Field>
      {kind === 'image' ? (
        <div className="field">
          <label htmlFor="swm-logo">{t('single.wmLogo')}</label>
          <input id="swm-logo" type="file" accept="image/png,image/webp,image/jpeg" disabled={disabled} onChange={chooseLogo} />
          {hasLogo(w) ? null : <p className="field-hint">{t('single.wmLogoMissing')}</p>}
          <label htmlFor="swm-scale">
            {t('single.wmScale')} <b>{scale}%</b>
          </label>
          <Slider id="swm-scale" min={2} max={60} step={1} value={scale} disabled={disabled} onValue={(v) => set({ scale: v / 100 })} />
        </div>
      ) : (
        <>
          <Field htmlFor="swm-text" label={t('single.wmTextLabel')}>
            <TextInput id="swm-text" value={w.text} disabled={disabled} onText={(text) => set({ text })} />
          </Field>
          <div className="field two-col">
            <div>
              <label htmlFor="swm-size">{t('single.wmFontSize')}</label>
              <NumberInput id="swm-size" min={4} value={w.fontSize} disabled={disabled} onEntry={(v) => set({ fontSize: typed(v) })} />
            </div>
            <div>
              <label htmlFor="swm-color">{t('single.wmColor')}</label>
              <input id="swm-color" type="color" value={w.color ?? '#ffffff'} disabled={disabled} onChange={(event) => set({ color: event.currentTarget.value })} />
            </div>
          </div>
        </>
      )}
      <SliderField
        bounds={{ id: 'swm-opacity', min: 0, max: 100, step: 1 }}
        label={t('single.opacity')}
        shown={`${opacity}%`}
        value={opacity}
        disabled={disabled}
        onValue={(v) => set({ opacity: v / 100 })}
      />
      <Field htmlFor="swm-angle" label={t('single.angle')}>
        <NumberInput id="swm-angle" min={-180} max={180} value={w.angle ?? 0} disabled={disabled} onEntry={(v) => set({ angle: typed(v) })} />
      </Field>
      <div className="field">
        <button type="button" disabled={disabled} onClick={() => onChange({ watermark: undefined })}>
          {t('single.removeWatermark')}
        </button>
      </div>
      <p className="field-hint">{t('single.wmPreviewHint')}</p>
    </>
  );
}
