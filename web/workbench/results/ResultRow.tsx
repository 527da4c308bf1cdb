import { useState } from 'react';
import type { ProcessResult } from '../../engine/types';
import { copyBase64 } from '../../bridge/clipboard';
import type { CopyOutcome } from '../../bridge/clipboard';
import type { DownloadBlob } from '../../bridge/download';
import { downloadIco, icoFileName } from '../../bridge/ico-download';
import { useTranslator } from '../../i18n/use-translator';
import { formatBytes } from '../shared/format-bytes';
import { formatPercentDelta } from './format-percent-delta';

type CopyStatus = 'idle' | CopyOutcome;

const copyLabels = { idle: 'results.base64', copied: 'results.copied', downloaded: 'results.downloaded' } as const;

// A copy that fails leaves the row as it was; a download the shell gives up, the panel lists.
const ignore = () => undefined;

export function ResultRow({ result, download }: { result: ProcessResult; download: DownloadBlob }) {
  const t = useTranslator();
  const [copyStatus, setCopyStatus] = useState<CopyStatus>('idle');
  const before = result.originalSize;
  const after = result.blob.size;
  const copy = () => {
    copyBase64(result.blob, download).then(setCopyStatus, ignore);
  };
  return (
    <li className="file-item">
      <span className="file-name" title={result.name}>
        {result.name}
      </span>
      <span className="file-meta">
        {result.width}×{result.height}
      </span>
      <span className={`file-meta ${after <= before ? 'delta-down' : 'delta-up'}`} title={`${before} → ${after}`}>
        {formatBytes(before)} → {formatBytes(after)}({formatPercentDelta(before, after)})
      </span>
      {result.ico !== undefined && (
        <button type="button" onClick={() => downloadIco(result, download)}>
          {icoFileName(result.name)}
        </button>
      )}
      <button type="button" onClick={copy}>
        {t(copyLabels[copyStatus])}
      </button>
      <button type="button" onClick={() => download(result.blob, result.name)}>
        {t('results.download')}
      </button>
    </li>
  );
}
