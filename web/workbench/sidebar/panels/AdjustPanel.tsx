import type { ProcessOptions } from '../../../engine/types';
import { useTranslator } from '../../../i18n/use-translator';
import { CheckBox } from '../controls/CheckBox';
import { Field } from '../controls/Field';
import { SegButtons } from '../controls/SegButtons';
import { SliderField } from '../controls/SliderField';
import { adjustPresets, adjustSliders, isActivePreset, sepiaOn, shownSliderValue } from '../options/adjust-options';
import { withAdjustControl, withAdjustPreset } from '../options/option-updates';

interface AdjustPanelProps {
  options: ProcessOptions;
  onChange: (options: ProcessOptions) => void;
}

export function AdjustPanel({ options, onChange }: AdjustPanelProps) {
  const t = useTranslator();
  const adjust = options.adjust ?? {};
  const presetButtons = adjustPresets.map((preset, index) => ({ value: index, label: t(preset.labelKey) }));
  const activePreset = adjustPresets.findIndex((preset) => isActivePreset(preset.adjust, adjust));
  return (
    <>
      <Field label={t('adjust.presets')}>
        <SegButtons
          buttons={presetButtons}
          active={activePreset === -1 ? undefined : activePreset}
          onPick={(index) => onChange(withAdjustPreset(options, adjustPresets[index].adjust))}
        />
      </Field>
      {adjustSliders.map((slider) => {
        const value = adjust[slider.field] ?? slider.neutral;
        return (
          <SliderField
            key={slider.field}
            bounds={slider}
            label={t(slider.labelKey)}
            shown={shownSliderValue(slider, value)}
            value={value}
            onValue={(next) => onChange(withAdjustControl(options, { [slider.field]: next }))}
          />
        );
      })}
      <div className="field checks">
        <CheckBox
          label={t('adjust.grayscale')}
          checked={adjust.grayscale ?? false}
          onToggle={(grayscale) => onChange(withAdjustControl(options, { grayscale }))}
        />
        <CheckBox
          label={t('adjust.sepia')}
          checked={(adjust.sepia ?? 0) !== 0}
          onToggle={(checked) => onChange(withAdjustControl(options, { sepia: checked ? sepiaOn : 0 }))}
        />
        <CheckBox label={t('adjust.invert')} checked={adjust.invert ?? false} onToggle={(invert) => onChange(withAdjustControl(options, { invert }))} />
      </div>
      <p className="field-hint">{t('adjust.hint')}</p>
    </>
  );
}
