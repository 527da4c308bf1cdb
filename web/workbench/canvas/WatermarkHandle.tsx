import type { WatermarkSpec } from '../../engine/types';
import { useTranslator } from '../../i18n/use-translator';
import { handleFontPx, handleLogoPx, handleText, watermarkHandleStyle } from './stage-geometry';
import type { ImageBox } from './stage-geometry';

interface WatermarkHandleProps {
  watermark: WatermarkSpec;
  box: ImageBox;
  naturalWidth: number;
  logoUrl: string | null;
}

/** The movable watermark drawn over the image; the stage under it takes the presses. */
export function WatermarkHandle({ watermark, box, naturalWidth, logoUrl }: WatermarkHandleProps) {
  const t = useTranslator();
  const style = watermarkHandleStyle(watermark, handleFontPx(watermark, box, naturalWidth), handleLogoPx(watermark, box));
  if (watermark.kind !== 'image') {
    return (
      <div className="wm-handle" style={style}>
        {handleText(watermark, t('single.wmTextLabel'))}
      </div>
    );
  }
  return (
    <div className="wm-handle" style={style}>
      {logoUrl === null ? <span className="wm-placeholder">logo</span> : <img src={logoUrl} alt="" draggable={false} />}
    </div>
  );
}
