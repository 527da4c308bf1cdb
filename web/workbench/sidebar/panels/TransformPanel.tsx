import type { ProcessOptions } from '../../../engine/types';
import { useTranslator } from '../../../i18n/use-translator';
import { CheckBox } from '../controls/CheckBox';
import { Field } from '../controls/Field';
import { NumberInput } from '../controls/NumberInput';
import { SegButtons } from '../controls/SegButtons';
import { withTransform } from '../options/option-updates';
import { freeAngleField, rotationSteps } from '../options/transform-options';

interface TransformPanelProps {
  options: ProcessOptions;
  onChange: (options: ProcessOptions) => void;
}

export function TransformPanel({ options, onChange }: TransformPanelProps) {
  const t = useTranslator();
  const transform = options.transform ?? {};
  return (
    <>
      <Field label={t('transform.rotate')}>
        <SegButtons
          buttons={rotationSteps.map((step) => ({ value: step, label: `${step}°` }))}
          active={transform.rotate ?? 0}
          onPick={(rotate) => onChange(withTransform(options, { rotate }))}
        />
      </Field>
      <Field htmlFor={freeAngleField.id} label={t('transform.free')}>
        <NumberInput
          id={freeAngleField.id}
          min={freeAngleField.min}
          max={freeAngleField.max}
          placeholder="0"
          value={transform.rotateFree}
          onEntry={(typed) => onChange(withTransform(options, { rotateFree: typed ?? undefined }))}
        />
      </Field>
      <div className="field checks">
        <CheckBox label={t('transform.flipH')} checked={transform.flipH ?? false} onToggle={(flipH) => onChange(withTransform(options, { flipH }))} />
        <CheckBox label={t('transform.flipV')} checked={transform.flipV ?? false} onToggle={(flipV) => onChange(withTransform(options, { flipV }))} />
      </div>
      <p className="field-hint">{t('transform.hint')}</p>
    </>
  );
}
