import { useEffect, useRef, useState } from 'react';
import type { PointerEvent as ReactPointerEvent } from 'react';
import type { CropRect, MosaicSpec, TransformSpec, WatermarkSpec } from '../../engine/types';
import { useTranslator } from '../../i18n/use-translator';
import type { FileEdit } from '../../pipeline/types';
import { pointWatermarkOf } from '../state/movable-watermark';
import type { CanvasTool } from '../state/types';
import { useElementSize } from '../shared/use-element-size';
import { DraftRect } from './DraftRect';
import { WatermarkHandle } from './WatermarkHandle';
import { turnRect, unturnRect } from './shown-turn';
import {
  boxStyle,
  cropAfterDrag,
  cropOnShown,
  dragRect,
  imageBox,
  isLargeEnough,
  MIN_DRAWN_SIDE,
  mosaicAfterDrag,
  pointerFraction,
  rectStyle,
} from './stage-geometry';
import type { Point, Size } from './stage-geometry';

interface EditStageProps {
  /** The preview's URL, or the source's; none without a file. */
  imageUrl: string | null;
  /** The width of the picture the image stands for, when the image may be a smaller copy of it. */
  pictureWidth: number | undefined;
  hasFile: boolean;
  edit: FileEdit | undefined;
  tool: CanvasTool;
  /** The locked width-to-height ratio of the crop tool, or none. */
  ratio: number | undefined;
  logoUrl: string | null;
  /** The crop that the shown image was made with; none for the source itself. */
  shownCrop: CropRect | undefined;
  /** The turn and flips the shown image carries. */
  shownTransform: TransformSpec | undefined;
  selectionRect: CropRect | null;
  onSelectionChange(rect: CropRect | null): void;
  onCropChange(crop: CropRect | undefined): void;
  onMosaicChange(mosaic: MosaicSpec | undefined): void;
  onWatermarkChange(watermark: WatermarkSpec | undefined): void;
}

const noSize: Size = { width: 0, height: 0 };

// The content box starts inside the border and the padding.
function contentOrigin(element: HTMLElement): Point {
  const bounds = element.getBoundingClientRect();
  const style = getComputedStyle(element);
  return {
    x: bounds.left + element.clientLeft + Number.parseFloat(style.paddingLeft || '0'),
    y: bounds.top + element.clientTop + Number.parseFloat(style.paddingTop || '0'),
  };
}

function capture(element: Element, pointerId: number): void {
  try {
    element.setPointerCapture(pointerId);
  } catch {
    // Without capture the moves still arrive while the pointer stays over the stage.
  }
}

/** The image with its crop, mosaic regions and movable watermark drawn over it. */
export function EditStage(props: EditStageProps) {
  const { imageUrl, hasFile, edit, tool, ratio, logoUrl, selectionRect } = props;
  const t = useTranslator();
  const stageRef = useRef<HTMLDivElement>(null);
  const imageRef = useRef<HTMLImageElement>(null);
  const stageSize = useElementSize(stageRef);
  const [naturalSize, setNaturalSize] = useState<Size>(noSize);
  const dragStart = useRef<Point | null>(null);
  // The rectangle as last drawn, which a release may see before it has rendered.
  const draft = useRef<CropRect | null>(null);
  const movingWatermark = useRef(false);
  const box = hasFile ? imageBox(naturalSize, stageSize) : undefined;
  const imageAspect = naturalSize.width === 0 ? 1 : naturalSize.height / naturalSize.width;
  const pointWatermark = pointWatermarkOf(edit);
  const drawing = tool === 'crop' || tool === 'mosaic';

  const takeNaturalSize = (image: HTMLImageElement): void => {
    if (image.naturalWidth === 0 || image.naturalHeight === 0) return;
    setNaturalSize((size) =>
      size.width === image.naturalWidth && size.height === image.naturalHeight ? size : { width: image.naturalWidth, height: image.naturalHeight },
    );
  };
  // An image already decoded when shown fires no load event.
  useEffect(() => {
    const image = imageRef.current;
    if (image?.complete) takeNaturalSize(image);
  }, [imageUrl]);

  const position = (event: ReactPointerEvent<HTMLDivElement>): Point | undefined =>
    pointerFraction({ x: event.clientX, y: event.clientY }, contentOrigin(event.currentTarget), box);

  const setDraft = (rect: CropRect | null): void => {
    draft.current = rect;
    props.onSelectionChange(rect);
  };

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>): void => {
    const at = position(event);
    if (at === undefined) return;
    if (drawing) {
      dragStart.current = at;
      setDraft({ x: at.x, y: at.y, width: 0, height: 0 });
      capture(event.currentTarget, event.pointerId);
      return;
    }
    if (edit?.watermark === undefined) return;
    movingWatermark.current = true;
    capture(event.currentTarget, event.pointerId);
    props.onWatermarkChange({ ...edit.watermark, x: at.x, y: at.y });
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>): void => {
    if (dragStart.current === null && !movingWatermark.current) return;
    const at = position(event);
    if (at === undefined) return;
    if (dragStart.current !== null) {
      setDraft(dragRect(dragStart.current, at, tool === 'crop' ? ratio : undefined, imageAspect));
    } else if (edit?.watermark !== undefined) {
      props.onWatermarkChange({ ...edit.watermark, x: at.x, y: at.y });
    }
  };

  const onPointerEnd = (): void => {
    movingWatermark.current = false;
    const start = dragStart.current;
    const rect = draft.current;
    dragStart.current = null;
    if (rect !== null) setDraft(null);
    if (start === null || rect === null || !isLargeEnough(rect, MIN_DRAWN_SIDE)) return;
    if (tool === 'crop') props.onCropChange(cropAfterDrag(props.shownCrop, unturnRect(rect, props.shownTransform)));
    else if (tool === 'mosaic') props.onMosaicChange(mosaicAfterDrag(edit?.mosaic, rect));
  };

  return (
    <div
      ref={stageRef}
      className={drawing ? 'region-stage editing' : 'region-stage'}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerLeave={onPointerEnd}
    >
      {hasFile && imageUrl !== null ? (
        <img ref={imageRef} src={imageUrl} alt="编辑预览" draggable={false} onLoad={(event) => takeNaturalSize(event.currentTarget)} />
      ) : null}
      {hasFile ? null : <div className="compare-empty">{t('canvas.emptySelection')}</div>}
      {box === undefined ? null : (
        <div className="image-box" style={boxStyle(box)}>
          {edit?.crop === undefined ? null : (
            <div className="region-rect crop" style={rectStyle(turnRect(cropOnShown(props.shownCrop, edit.crop), props.shownTransform))}>
              {t('crop.rectLabel')}
            </div>
          )}
          {(edit?.mosaic?.regions ?? []).map((region, index) => (
            <div key={index} className="region-rect mosaic" style={rectStyle(region)} />
          ))}
          <DraftRect rect={selectionRect} />
          {pointWatermark === undefined ? null : (
            <WatermarkHandle watermark={pointWatermark} box={box} naturalWidth={props.pictureWidth ?? naturalSize.width} logoUrl={logoUrl} />
          )}
          {tool === 'watermark' && pointWatermark === undefined ? <div className="wm-empty-hint">{t('single.wmAddOnCanvas')}</div> : null}
        </div>
      )}
    </div>
  );
}
