import { memo, useRef } from 'react';
import type { KeyboardEvent } from 'react';
import { useTranslator } from '../../i18n/use-translator';
import type { FileEdit } from '../../pipeline/types';
import { formatBytes } from '../shared/format-bytes';
import { useListWindow } from '../shared/use-list-window';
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
  /** The queue's length, told to assistive tools, which see only the rendered items. */
  count: number;
  selected: boolean;
  removable: boolean;
  edit: FileEdit | undefined;
  onSelect: (position: number) => void;
  onRemove: (position: number) => void;
}

const isActivationKey = (event: KeyboardEvent) => event.key === 'Enter' || event.key === ' ';

// Memoised so that selecting one item of a long queue renders two items, not all of them.
const FileItem = memo(function FileItem({ file, position, count, selected, removable, edit, onSelect, onRemove }: FileItemProps) {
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
      aria-posinset={position + 1}
      aria-setsize={count}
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

// One item and the gap below it, as style.css lays out ".rail-list > .file-item".
const ITEM_PITCH_PX = 56;
// Items rendered beyond those in view on each side: a few hundred at most, whatever the queue's
// length, and a wheel turn or two of them already there when the list scrolls.
const SPARE_ITEMS = 200;

// Memoised as a whole too: a run's progress steps change nothing it shows.
export const FileList = memo(function FileList({ files, selectedIndex, onSelect, onRemove, disabled, edits }: FileListProps) {
  const list = useRef<HTMLUListElement>(null);
  const { first, end } = useListWindow(list, files.length, ITEM_PITCH_PX, SPARE_ITEMS);
  if (files.length === 0) return null;
  // The items outside the window are empty room of their height, so the scroll bar is the whole queue's.
  const room = { paddingTop: first * ITEM_PITCH_PX, paddingBottom: (files.length - end) * ITEM_PITCH_PX };
  return (
    <ul ref={list} className="file-list rail-list" style={room}>
      {files.slice(first, end).map((file, offset) => (
        <FileItem
          key={`${file.name}-${first + offset}`}
          file={file}
          position={first + offset}
          count={files.length}
          selected={first + offset === selectedIndex}
          removable={!disabled}
          edit={edits.get(first + offset)}
          onSelect={onSelect}
          onRemove={onRemove}
        />
      ))}
    </ul>
  );
});
