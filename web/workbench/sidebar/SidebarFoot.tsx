import type { ReactNode } from 'react';
import { useTranslator } from '../../i18n/use-translator';
import type { ProgressState } from '../../pipeline/types';
import type { WorkbenchMode } from '../state/types';
import { progressPercent } from './progress-percent';

interface SidebarFootProps {
  mode: WorkbenchMode;
  disabled: boolean;
  fileCount: number;
  progress: ProgressState | null | undefined;
  onRun: () => void;
  saveSlot: ReactNode | undefined;
}

export function SidebarFoot({ mode, disabled, fileCount, progress, onRun, saveSlot }: SidebarFootProps) {
  const t = useTranslator();
  const percent = progress == null ? null : progressPercent(progress);
  return (
    <div className="pane-foot">
      {mode === 'single' && <p className="mode-hint">{t('sidebar.singleModeHint')}</p>}
      {percent !== null && (
        <div className="progress-bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent}>
          <div style={{ width: `${percent}%` }} />
        </div>
      )}
      <button type="button" className="primary" disabled={fileCount === 0 || disabled} onClick={onRun}>
        {disabled ? t('run.processing', { done: progress?.done ?? 0, total: progress?.total ?? 0 }) : t('run.start', { n: fileCount })}
      </button>
      {saveSlot}
    </div>
  );
}
