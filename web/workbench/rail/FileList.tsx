import { memo, useRef } from 'react';
import type { KeyboardEvent } from 'react';
import { useTranslator } from '../../i18n/use-translator';
import type { FileEdit } from '../../pipeline/types';
import { formatBytes } from '../shared/format-bytes';
import { useGrowingCount } from '../shared/use-growing-count';
import { useSeen } from '../shared/use-seen';
import type { EditMap } from '../state/types';
import { editBadges } from './edit-badges';
import { FileThumbnail } from './FileThumbnail';

export interface FileListProps {
  files: readonly File[];
  selectedIndex: number | null;
  onSelect: (position: number) => void;
  onRemove: (position: number) => void;
  /** A run is in flight: no remove buttons, selecting still works. */
  disabled: boolean;
  edits: EditMap;
}

interface FileItemProps {
  file: File;
  position: number;
  selected: boolean;
  removable: boolean;
  edit: FileEdit | undefined;
  onSelect: (position: number) => void;
  onRemove: (position: number) => void;
}

const isActivationKey = (event: KeyboardEvent) => event.key === 'Enter' || event.key === ' ';

// Memoised so that selecting one item of a long queue renders two items, not all of them.
const FileItem = memo(function FileItem({ file, position, selected, removable, edit, onSelect, onRemove }: FileItemProps) {
  const t = useTranslator();
  const item = useRef<HTMLLIElement>(null);
  // Only an item near the visible area makes its thumbnail and reads its file's size: the first
  // read of a dropped file's size is a blocking call to the browser.
  const seen = useSeen(item);
  const badge = editBadges(edit);
  const onKeyDown = (event: KeyboardEvent<HTMLLIElement>) => {
    if (!isActivationKey(event)) return;
    event.preventDefault();
    onSelect(position);
  };
  return (
    <li
      ref={item}
      className={selected ? 'file-item clickable selected' : 'file-item clickable'}
      title={t('file.viewHint')}
      onClick={() => onSelect(position)}
      onKeyDown={onKeyDown}
    >
      <FileThumbnail file={file} seen={seen} />
      <span className="file-name" title={file.name}>
        {file.name}
      </span>
      {badge !== '' && (
        <span className="file-badge" title={t('file.hasEdits')}>
          {badge}
        </span>
      )}
      <span className="file-meta">{seen ? formatBytes(file.size) : ''}</span>
      {removable && (
        <button
          type="button"
          className="icon"
          aria-label={t('file.remove', { name: file.name })}
          onClick={(event) => {
            event.stopPropagation();
            onRemove(position);
          }}
          // The button's own keys remove; they must not also select the item behind it.
          onKeyDown={(event) => {
            if (isActivationKey(event)) event.stopPropagation();
          }}
        >
          ✕
        </button>
      )}
    </li>
  );
});

// Items added a frame at a time: rendering and laying out a drop of hundreds at once would hold
// the page for one long task.
const ITEMS_PER_FRAME = 25;

// Memoised as a whole too: a run's progress steps change nothing it shows.
export const FileList = memo(function FileList({ files, selectedIndex, onSelect, onRemove, disabled, edits }: FileListProps) {
  const shown = useGrowingCount(files.length, ITEMS_PER_FRAME);
  if (files.length === 0) return null;
  return (
    <ul className="file-list rail-list">
      {files.slice(0, shown).map((file, position) => (
        <FileItem
          key={`${file.name}-${position}`}
          file={file}
          position={position}
          selected={position === selectedIndex}
          removable={!disabled}
          edit={edits.get(position)}
          onSelect={onSelect}
          onRemove={onRemove}
        />
      ))}
    </ul>
  );
});
