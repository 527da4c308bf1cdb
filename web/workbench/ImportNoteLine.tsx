import { useTranslator } from '../i18n/use-translator';
import type { ImportNote } from './state/types';

/** Under the import button: what the last import skipped, or that the chosen folder could not be listed. */
export function ImportNoteLine({ note }: { note: ImportNote | null }) {
  const t = useTranslator();
  if (note === null) return null;
  const text =
    note.kind === 'skipped'
      ? t('native.importSkipped', { n: note.count, name: note.first })
      : t('native.importUnlisted', { path: note.folder });
  return (
    <div className="errors import-note" role="alert">
      <p>⚠ {text}</p>
    </div>
  );
}
