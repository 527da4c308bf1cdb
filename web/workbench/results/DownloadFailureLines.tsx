import type { DownloadFailure, DownloadFailureReason } from '../../bridge/download-failures';
import { useTranslator } from '../../i18n/use-translator';

// The reasons a save gives where they are the same.
const reasonKeys = {
  noSpace: 'native.reasonNoSpace',
  denied: 'native.reasonReadOnly',
  tooLarge: 'download.tooLarge',
  nameTooLong: 'native.reasonNameRefused',
  failed: 'download.unwritten',
} as const satisfies Record<DownloadFailureReason, string>;

/** One line for each download the shell gave up: its name and why. */
export function DownloadFailureLines({ failures }: { failures: readonly DownloadFailure[] }) {
  const t = useTranslator();
  return (
    <div className="download-failures">
      {failures.map((failure, index) => (
        <p key={index}>⚠ {t('download.failed', { name: failure.file, reason: t(reasonKeys[failure.reason]) })}</p>
      ))}
    </div>
  );
}
