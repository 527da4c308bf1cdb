import type { FileEdit } from '../../pipeline/types';

/** The symbols of a file's refinements; a mosaic with no regions shows nothing. */
export function editBadges(edit: FileEdit | null | undefined): string {
  if (!edit) return '';
  return (edit.crop ? '✂' : '') + (edit.mosaic && edit.mosaic.regions.length > 0 ? '▦' : '') + (edit.watermark ? '💧' : '');
}
