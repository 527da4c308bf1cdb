import { useRef } from 'react';
import type { PointerEvent as ReactPointerEvent } from 'react';
import { useTranslator } from '../../i18n/use-translator';
import { clamp01 } from './stage-geometry';

interface CompareViewProps {
  hasFile: boolean;
  sourceUrl: string | null;
  /** The preview's URL, else the batch result's; none when there is neither. */
  afterUrl: string | null;
  hasResult: boolean;
  hasPreview: boolean;
  showNoopHint: boolean;
  sliderPercent: number;
  onSliderChange(percent: number): void;
}

/** The processed image under the source image, split by a slider. */
export function CompareView(props: CompareViewProps) {
  const { hasFile, sourceUrl, afterUrl, sliderPercent } = props;
  const t = useTranslator();
  const sliding = useRef(false);

  const onHandleDown = (event: ReactPointerEvent<HTMLDivElement>): void => {
    event.preventDefault();
    sliding.current = true;
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // Moves over the view still arrive without capture.
    }
  };
  const onMove = (event: ReactPointerEvent<HTMLDivElement>): void => {
    if (!sliding.current) return;
    const bounds = event.currentTarget.getBoundingClientRect();
    if (bounds.width === 0) return;
    props.onSliderChange(clamp01((event.clientX - bounds.left) / bounds.width) * 100);
  };
  const onUp = (): void => {
    sliding.current = false;
  };

  return (
    <div className="compare" onPointerMove={onMove} onPointerUp={onUp}>
      {afterUrl === null ? null : <img src={afterUrl} alt="处理后(当前参数)" />}
      {hasFile && afterUrl !== null ? (
        <div className="compare-before" style={{ clipPath: `inset(0 ${100 - sliderPercent}% 0 0)` }}>
          {sourceUrl === null ? null : <img src={sourceUrl} alt="处理前" />}
        </div>
      ) : null}
      {!props.hasResult && !hasFile && !props.hasPreview ? (
        <div className="compare-empty">
          {t('canvas.empty')}
          <br />
          {t('canvas.emptyPrivacy')}
        </div>
      ) : null}
      {hasFile && !props.hasResult && !props.hasPreview ? <div className="compare-empty">{t('canvas.compareHint')}</div> : null}
      {hasFile && afterUrl !== null ? <div className="compare-handle" style={{ left: `${sliderPercent}%` }} onPointerDown={onHandleDown} /> : null}
      {hasFile ? <span className="compare-chip before">{t('canvas.chipBefore')}</span> : null}
      {afterUrl === null ? null : <span className="compare-chip after">{t('canvas.chipAfter')}</span>}
      {props.showNoopHint ? (
        <span className="compare-chip">{t('canvas.noopHint')}</span>
      ) : null}
    </div>
  );
}
