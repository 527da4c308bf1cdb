import { useRef } from 'react';
import { useObjectUrl } from '../shared/use-object-url';
import { useSeen } from '../shared/use-seen';

/**
 * A small picture of an image file; other files, and an image until its URL exists, get an
 * empty mark. The URL is made once the item first comes into view, so a long queue does not
 * load and decode every photo of it at once.
 */
export function FileThumbnail({ file }: { file: File }) {
  const placeholder = useRef<HTMLSpanElement>(null);
  const seen = useSeen(placeholder);
  const isImage = file.type.startsWith('image/');
  const url = useObjectUrl(isImage && seen ? file : null);
  if (url === null) return <span ref={placeholder} className="file-thumb" aria-hidden="true" />;
  return <img className="file-thumb" src={url} alt="" loading="lazy" decoding="async" />;
}
