import { useRef } from 'react';
import { useObjectUrl } from '../shared/use-object-url';
import { useThumbnail } from './use-thumbnail';

/**
 * A small picture of an image file; other files, and an image until its picture exists, get an
 * empty mark. The picture is made once the item is `seen` (near the visible area), and at the
 * size it is shown, so a long queue neither decodes every photo at once nor keeps them at full
 * size. A file no worker can decode is shown through its own object URL, which the web view may
 * still show.
 */
export function FileThumbnail({ file, seen }: { file: File; seen: boolean }) {
  const placeholder = useRef<HTMLSpanElement>(null);
  const isImage = file.type.startsWith('image/');
  const thumbnail = useThumbnail(isImage && seen ? file : null, placeholder);
  const fileUrl = useObjectUrl(thumbnail?.kind === 'undecodable' ? file : null);
  const url = thumbnail?.kind === 'picture' ? thumbnail.url : fileUrl;
  if (url === null) return <span ref={placeholder} className="file-thumb" aria-hidden="true" />;
  return <img className="file-thumb" src={url} alt="" decoding="async" />;
}
