import type { ReactNode } from 'react';

interface FieldProps {
  /** The control the label names. */
  htmlFor?: string;
  label: string;
  /** Shown in bold at the label's end. */
  value?: string;
  children: ReactNode;
}

/** A label above its control. */
export function Field({ htmlFor, label, value, children }: FieldProps) {
  return (
    <div className="field">
      <label htmlFor={htmlFor}>
        {label}
        {value !== undefined && (
          <>
            {' '}
            <b>{value}</b>
          </>
        )}
      </label>
      {children}
    </div>
  );
}
