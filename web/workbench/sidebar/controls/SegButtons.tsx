export interface SegButton<T> {
  value: T;
  label: string;
}

interface SegButtonsProps<T> {
  buttons: readonly SegButton<T>[];
  /** The value whose button is marked active; none marks no button. */
  active?: T;
  onPick: (value: T) => void;
  disabled?: boolean;
}

/** A segmented row stretched over the width. */
export function SegButtons<T extends string | number>({ buttons, active, onPick, disabled }: SegButtonsProps<T>) {
  return (
    <div className="seg-col">
      {buttons.map((button) => (
        <button
          key={button.value}
          type="button"
          className={button.value === active ? 'active' : undefined}
          disabled={disabled}
          onClick={() => onPick(button.value)}
        >
          {button.label}
        </button>
      ))}
    </div>
  );
}
