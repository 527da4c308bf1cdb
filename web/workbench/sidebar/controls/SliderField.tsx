import { Field } from './Field';
import { Slider } from './Slider';

export interface SliderBounds {
  id: string;
  min: number;
  max: number;
  step: number;
}

interface SliderFieldProps {
  bounds: SliderBounds;
  label: string;
  /** The value as the label shows it, in bold. */
  shown: string;
  value: number;
  onValue: (value: number) => void;
  disabled?: boolean;
}

/** A labelled slider whose label ends in its shown value. */
export function SliderField({ bounds, label, shown, value, onValue, disabled }: SliderFieldProps) {
  return (
    <Field htmlFor={bounds.id} label={label} value={shown}>
      <Slider id={bounds.id} min={bounds.min} max={bounds.max} step={bounds.step} value={value} onValue={onValue} disabled={disabled} />
    </Field>
  );
}
