interface TextInputProps {
  id: string;
  value: string | undefined;
  /** The whole text at each keystroke, untrimmed. */
  onText: (text: string) => void;
  placeholder?: string;
}

export function TextInput({ id, value, onText, placeholder }: TextInputProps) {
  return <input type="text" id={id} value={value ?? ''} placeholder={placeholder} onChange={(event) => onText(event.currentTarget.value)} />;
}
