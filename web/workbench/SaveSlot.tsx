import type { SaveSummary } from '../bridge/folder-save';
import { useTranslator } from '../i18n/use-translator';
import type { BatchReport } from '../pipeline/types';
import { saveLine } from './save-line';
import type { NativeBusy } from './state/types';

export interface SaveSlotProps {
  report: BatchReport | null;
  nativeBusy: NativeBusy;
  saveSummary: SaveSummary | null;
  saveError: string | null;
  onSaveAll: () => void;
}

/**
 * The native host's save-all button with the line of the last save, in the sidebar's foot: plain
 * when every output was saved, in the error colours when some were not or the save failed.
 */
export function SaveSlot({ report, nativeBusy, saveSummary, saveError, onSaveAll }: SaveSlotProps) {
  const t = useTranslator();
  const count = report?.results.length ?? 0;
  const complete = saveSummary !== null && saveSummary.unsaved.length === 0;
  return (
    <>
      {count > 0 && (
        <button type="button" onClick={onSaveAll} disabled={nativeBusy !== null}>
          {nativeBusy === 'save' ? t('native.saving') : t('native.saveAll', { n: count })}
        </button>
      )}
      {saveSummary !== null && complete && <p className="progress-current">{saveLine(t, saveSummary)}</p>}
      {saveSummary !== null && !complete && (
        <div className="errors" role="alert">
          <p>⚠ {saveLine(t, saveSummary)}</p>
        </div>
      )}
      {saveError !== null && (
        <div className="errors" role="alert">
          <p>⚠ {t('native.saveFailed', { error: saveError })}</p>
        </div>
      )}
    </>
  );
}
