interface TextInputProps {
  id: string;
  value: string | undefined;
  /** The whole text at each keystroke, untrimmed. */
  onText: (text: string) => void;
  placeholder?: string;
  disabled?: boolean;
}

export function TextInput({ id, value, onText, placeholder, disabled }: TextInputProps) {
  return <input type="text" id={id} value={value ?? ''} placeholder={placeholder} disabled={disabled} onChange={(event) => onText(event.currentTarget.value)} />;
}
