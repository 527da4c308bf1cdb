interface SliderProps {
  id: string;
  min: number;
  max: number;
  step: number;
  value: number;
  onValue: (value: number) => void;
  disabled?: boolean;
}

export function Slider({ id, min, max, step, value, onValue, disabled }: SliderProps) {
  return (
    <input
      type="range"
      id={id}
      min={min}
      max={max}
      step={step}
      value={value}
      disabled={disabled}
      onChange={(event) => onValue(event.currentTarget.valueAsNumber)}
    />
  );
}
