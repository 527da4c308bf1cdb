import { useObjectUrl } from '../shared/use-object-url';

/** A small picture of an image file; other files, and an image until its URL exists, get an empty mark. */
export function FileThumbnail({ file }: { file: File }) {
  const isImage = file.type.startsWith('image/');
  const url = useObjectUrl(isImage ? file : null);
  if (url === null) return <span className="file-thumb" aria-hidden="true" />;
  // Lazy and asynchronous, so a long queue decodes only the thumbnails in view, off the main thread.
  return <img className="file-thumb" src={url} alt="" loading="lazy" decoding="async" />;
}
