import { useState } from 'react';

interface NumberInputProps {
  id: string;
  /** The stored number; absent shows an empty field. */
  value: number | undefined;
  /** Each keystroke: the number typed, or null for an empty or unreadable field. */
  onEntry: (typed: number | null) => void;
  min?: number;
  max?: number;
  step?: number;
  placeholder?: string;
  disabled?: boolean;
}

/**
 * A number field that shows the stored number, except while the user is typing in it: then it
 * keeps the text as typed, so an entry the owner does not store (or stores differently) does
 * not jump under the caret. Leaving the field shows the stored number again.
 */
export function NumberInput({ id, value, onEntry, min, max, step, placeholder, disabled }: NumberInputProps) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      type="number"
      id={id}
      min={min}
      max={max}
      step={step}
      placeholder={placeholder}
      disabled={disabled}
      value={draft ?? (value === undefined ? '' : String(value))}
      onChange={(event) => {
        const typed = event.currentTarget.valueAsNumber;
        setDraft(event.currentTarget.value);
        onEntry(Number.isNaN(typed) ? null : typed);
      }}
      onBlur={() => setDraft(null)}
    />
  );
}
