import type { DownloadFailure, DownloadFailureReason } from '../../bridge/download-failures';
import { useTranslator } from '../../i18n/use-translator';

const reasonKeys = {
  noSpace: 'download.noSpace',
  denied: 'download.denied',
  tooLarge: 'download.tooLarge',
  nameTooLong: 'download.nameTooLong',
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
