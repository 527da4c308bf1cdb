import { memo, startTransition, useRef, useState } from 'react';
import type { ChangeEvent, DragEvent, KeyboardEvent } from 'react';
import { useTranslator } from '../../i18n/use-translator';

export interface DropZoneProps {
  /** Every dropped or chosen file, unfiltered; possibly none. */
  onFiles: (files: File[]) => void;
}

// Memoised: the root's other changes (a run's progress) leave it alone.
export const DropZone = memo(function DropZone({ onFiles }: DropZoneProps) {
  const t = useTranslator();
  const [over, setOver] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const openChooser = () => input.current?.click();

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    // Cancelling the default is what allows the drop.
    event.preventDefault();
    setOver(true);
  };
  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    // Moving onto one of the zone's own texts is not leaving it.
    if (event.relatedTarget instanceof Node && event.currentTarget.contains(event.relatedTarget)) return;
    setOver(false);
  };
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setOver(false);
    // The engine makes each dropped file's object inside this event's task, hundreds of blocking
    // calls for a long drop; the queue renders in a task of its own after it.
    const files = Array.from(event.dataTransfer.files);
    startTransition(() => onFiles(files));
  };
  // As a native button: Enter acts on press, Space on release (its press only keeps the page from scrolling).
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    if (event.key === 'Enter') openChooser();
  };
  const onKeyUp = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === ' ') openChooser();
  };
  const onChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.currentTarget.files ?? []);
    // Reset, so that choosing the same files again is reported again.
    event.currentTarget.value = '';
    onFiles(files);
  };

  return (
    <div
      className={over ? 'dropzone over' : 'dropzone'}
      role="button"
      tabIndex={0}
      onClick={openChooser}
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      <p className="dropzone-title">{t('drop.title')}</p>
      <p className="dropzone-hint">{t('drop.hint')}</p>
      <input
        ref={input}
        type="file"
        accept="image/*,.heic,.heif,.apng"
        multiple
        hidden
        onClick={(event) => event.stopPropagation()}
        onChange={onChosen}
      />
    </div>
  );
});
