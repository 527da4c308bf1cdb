import { useTranslator } from '../i18n/use-translator';
import type { BatchReport } from '../pipeline/types';
import type { NativeBusy } from './state/types';

export interface SaveSlotProps {
  report: BatchReport | null;
  nativeBusy: NativeBusy;
  savedPath: string | null;
  saveError: string | null;
  onSaveAll: () => void;
}

/** The native host's save-all button with the folder of the last save or why it failed, in the sidebar's foot. */
export function SaveSlot({ report, nativeBusy, savedPath, saveError, onSaveAll }: SaveSlotProps) {
  const t = useTranslator();
  const count = report?.results.length ?? 0;
  return (
    <>
      {count > 0 && (
        <button type="button" onClick={onSaveAll} disabled={nativeBusy !== null}>
          {nativeBusy === 'save' ? t('native.saving') : t('native.saveAll', { n: count })}
        </button>
      )}
      {savedPath !== null && <p className="progress-current">{t('native.savedTo', { path: savedPath })}</p>}
      {saveError !== null && (
        <div className="errors" role="alert">
          <p>⚠ {t('native.saveFailed', { error: saveError })}</p>
        </div>
      )}
    </>
  );
}
