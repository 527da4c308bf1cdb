import { useState } from 'react';
import { downloadResultsZip } from '../../bridge/results-zip';
import { useTranslator } from '../../i18n/use-translator';
import type { BatchReport } from '../../pipeline/types';
import { formatBytes } from '../shared/format-bytes';
import { DownloadFailureLines } from './DownloadFailureLines';
import { formatPercentDelta } from './format-percent-delta';
import { ResultRow } from './ResultRow';
import { resultsCollapseAt, resultsErrorsShown, resultsListMaxHeight } from './results-limits';
import { useDownloadFailures } from './use-download-failures';

const sum = (values: readonly number[]) => values.reduce((total, value) => total + value, 0);

/** One report: counts, total size change, a row per output and the failures. Starts collapsed. */
export function ResultsPanel({ report }: { report: BatchReport }) {
  const t = useTranslator();
  const [expanded, setExpanded] = useState(false);
  const { download, failures } = useDownloadFailures();
  const { results, errors } = report;
  const collapsible = results.length > resultsCollapseAt;
  const shown = collapsible && !expanded ? results.slice(0, resultsCollapseAt) : results;
  const inputTotal = sum(results.map((r) => r.originalSize));
  const outputTotal = sum(results.map((r) => r.blob.size));
  const fail = errors.length > 0 ? t('results.failPart', { n: errors.length }) : '';
  const downloadZip = () => {
    // A refused archive leaves the panel as it was.
    downloadResultsZip(results, download).catch(() => undefined);
  };
  return (
    <div className="results">
      <div className="results-head">
        <h3>{t('results.title', { ok: results.length, fail })}</h3>
        {results.length > 1 && (
          <button type="button" onClick={downloadZip}>
            {t('results.zip')}
          </button>
        )}
      </div>
      {results.length > 1 && (
        <p className="results-summary">
          {t('results.total', { a: formatBytes(inputTotal), b: formatBytes(outputTotal), delta: formatPercentDelta(inputTotal, outputTotal) })}
        </p>
      )}
      {failures.length > 0 && <DownloadFailureLines failures={failures} />}
      {results.length > 0 && (
        <ul className="file-list results-list" style={{ maxHeight: resultsListMaxHeight }}>
          {shown.map((result, index) => (
            <ResultRow key={index} result={result} download={download} />
          ))}
        </ul>
      )}
      {collapsible && (
        <button type="button" className="link" onClick={() => setExpanded(!expanded)}>
          {expanded ? t('results.collapse') : t('results.expand', { n: results.length })}
        </button>
      )}
      {errors.length > 0 && (
        <div className="errors">
          {errors.slice(0, resultsErrorsShown).map((error, index) => (
            <p key={index}>
              ⚠ {error.name}:{error.message}
            </p>
          ))}
          {errors.length > resultsErrorsShown && <p>{t('results.moreErrors', { n: errors.length })}</p>}
        </div>
      )}
    </div>
  );
}
