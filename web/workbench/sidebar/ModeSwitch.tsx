import { memo } from 'react';
import { useTranslator } from '../../i18n/use-translator';
import type { WorkbenchMode } from '../state/types';

interface ModeSwitchProps {
  mode: WorkbenchMode;
  onModeChange: (mode: WorkbenchMode) => void;
}

const modes = [
  { mode: 'batch', labelKey: 'mode.batch' },
  { mode: 'single', labelKey: 'mode.single' },
] as const;

/** A click reaches the root also for the current mode, which then selects its tool again. */
export const ModeSwitch = memo(function ModeSwitch({ mode, onModeChange }: ModeSwitchProps) {
  const t = useTranslator();
  return (
    <div className="mode-switch" role="tablist" aria-label="workbench mode">
      {modes.map((entry) => (
        <button key={entry.mode} type="button" className={entry.mode === mode ? 'active' : undefined} onClick={() => onModeChange(entry.mode)}>
          {t(entry.labelKey)}
        </button>
      ))}
    </div>
  );
});
