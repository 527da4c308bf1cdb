import type { ProcessOptions, WatermarkSpec } from '../../../engine/types';
import { useTranslator } from '../../../i18n/use-translator';
import { Field } from '../controls/Field';
import { NumberInput } from '../controls/NumberInput';
import { SegButtons } from '../controls/SegButtons';
import { SliderField } from '../controls/SliderField';
import { TextInput } from '../controls/TextInput';
import { withWatermark, withWatermarkOf } from '../options/option-updates';
import { defaultTileWatermark, logoTypes, newImageWatermark, watermarkFields, watermarkKinds } from '../options/watermark-options';
import type { WatermarkKindShown } from '../options/watermark-options';

interface WatermarkPanelProps {
  options: ProcessOptions;
  onChange: (options: ProcessOptions) => void;
}

const percentOf = (fraction: number): number => Math.round(fraction * 100);

export function WatermarkPanel({ options, onChange }: WatermarkPanelProps) {
  const t = useTranslator();
  const watermark = options.watermark;
  const shown: WatermarkKindShown = watermark === undefined ? 'off' : watermark.kind === 'image' ? 'image' : 'text';
  const fields = watermarkFields;

  const update = (changes: Partial<WatermarkSpec>) => {
    if (watermark === undefined) return;
    onChange(withWatermarkOf(options, watermark.kind === 'image' ? 'image' : 'text', changes));
  };
  const pickKind = (kind: WatermarkKindShown) => {
    if (kind === 'off') onChange(withWatermark(options, undefined));
    else if (kind === 'text') onChange(withWatermark(options, defaultTileWatermark));
    // A second "Image logo" keeps the logo already chosen.
    else if (shown !== 'image') onChange(withWatermark(options, newImageWatermark));
  };

  return (
    <>
      <p className="field-hint">{t('watermark.hint')}</p>
      <Field label={t('watermark.type')}>
        <SegButtons buttons={watermarkKinds.map(({ kind, labelKey }) => ({ value: kind, label: t(labelKey) }))} active={shown} onPick={pickKind} />
      </Field>
      {watermark !== undefined && shown === 'text' && (
        <>
          <Field htmlFor="wm-text" label={t('wm.textLabel')}>
            <TextInput id="wm-text" value={watermark.text} onText={(text) => update({ text })} />
          </Field>
          <div className="field two-col">
            <div>
              <label htmlFor={fields.fontSize.id}>{t('wm.fontSize')}</label>
              <NumberInput
                id={fields.fontSize.id}
                min={fields.fontSize.min}
                value={watermark.fontSize}
                // Smaller entries (an emptied field too) are not stored: the field keeps them
                // while it is being typed in, and shows the stored size again when left.
                onEntry={(typed) => {
                  if (typed !== null && typed >= fields.fontSize.min) update({ fontSize: typed });
                }}
              />
            </div>
            <div>
              <label htmlFor="wm-color">{t('wm.color')}</label>
              <input type="color" id="wm-color" value={watermark.color ?? defaultTileWatermark.color} onChange={(event) => update({ color: event.currentTarget.value })} />
            </div>
          </div>
          <SliderField
            bounds={fields.opacity}
            label={t('wm.opacity')}
            shown={`${percentOf(watermark.opacity ?? fields.opacity.default)}%`}
            value={percentOf(watermark.opacity ?? fields.opacity.default)}
            onValue={(value) => update({ opacity: value / 100 })}
          />
          <Field htmlFor={fields.angle.id} label={t('wm.angle')}>
            <NumberInput
              id={fields.angle.id}
              min={fields.angle.min}
              max={fields.angle.max}
              value={watermark.angle ?? undefined}
              onEntry={(typed) => update({ angle: typed ?? 0 })}
            />
          </Field>
        </>
      )}
      {watermark !== undefined && shown === 'image' && (
        <>
          <Field htmlFor="wm-logo" label={t('wm.logo')}>
            <input
              type="file"
              id="wm-logo"
              accept={logoTypes}
              onChange={(event) => {
                const input = event.currentTarget;
                const file = input.files?.[0];
                // Emptied after each choice, so the same file chosen again is a new choice.
                input.value = '';
                if (file !== undefined) update({ image: file });
              }}
            />
            {(watermark.image === undefined || watermark.image === null || watermark.image.size === 0) && (
              <p className="field-hint">{t('wm.logoMissing')}</p>
            )}
          </Field>
          <SliderField
            bounds={fields.scale}
            label={t('wm.scale')}
            shown={`${percentOf(watermark.scale ?? fields.scale.default)}%`}
            value={percentOf(watermark.scale ?? fields.scale.default)}
            onValue={(value) => update({ scale: value / 100 })}
          />
          <SliderField
            bounds={fields.imageOpacity}
            label={t('wm.opacity')}
            shown={`${percentOf(watermark.opacity ?? fields.imageOpacity.default)}%`}
            value={percentOf(watermark.opacity ?? fields.imageOpacity.default)}
            onValue={(value) => update({ opacity: value / 100 })}
          />
        </>
      )}
      {watermark !== undefined && (
        <Field htmlFor={fields.margin.id} label={t('wm.margin')}>
          <NumberInput
            id={fields.margin.id}
            min={fields.margin.min}
            value={watermark.margin ?? fields.margin.default}
            onEntry={(typed) => update({ margin: typed ?? 0 })}
          />
          <p className="field-hint">{t('watermark.topHint')}</p>
        </Field>
      )}
    </>
  );
}
