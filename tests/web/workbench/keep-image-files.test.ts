import { describe, expect, it } from 'vitest';
import { keepImageFiles } from '../../../web/workbench/state/use-workbench';

describe('keepImageFiles', () => {
  it('takes images by their type or, typeless, by the endings a folder import takes', () => {
    const files = [
      new File(['x'], 'a.png', { type: 'image/png' }),
      new File(['x'], 'moving.apng'),
      new File(['x'], 'MOVING.APNG', { type: 'application/octet-stream' }),
      new File(['x'], 'IMG_1235.HEIC'),
      new File(['x'], 'scan.heif'),
      new File(['x'], 'odd-name', { type: 'image/webp' }),
      new File(['x'], 'notes.txt', { type: 'text/plain' }),
      new File(['x'], 'IMG_1235.MOV', { type: 'video/quicktime' }),
      new File(['x'], 'noext'),
    ];
    expect(keepImageFiles(files).map((file) => file.name)).toEqual(['a.png', 'moving.apng', 'MOVING.APNG', 'IMG_1235.HEIC', 'scan.heif', 'odd-name']);
  });
});
