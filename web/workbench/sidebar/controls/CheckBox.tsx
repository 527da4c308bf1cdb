interface CheckBoxProps {
  label: string;
  checked: boolean;
  onToggle: (checked: boolean) => void;
}

/** One labelled checkbox of a "field checks" row. */
export function CheckBox({ label, checked, onToggle }: CheckBoxProps) {
  return (
    <label>
      <input type="checkbox" checked={checked} onChange={(event) => onToggle(event.currentTarget.checked)} />
      {label}
    </label>
  );
}
