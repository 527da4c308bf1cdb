import { describe, expect, it } from 'vitest';
import { writeFailureReason } from '../../../web/bridge/write-failure';

describe('writeFailureReason', () => {
  const at = (error: string) => `failed to write bytes to file at path: /media/card (ENOSPC)/a.webp with error: ${error}`;
  it.each([
    [at('No space left on device (ENOSPC)'), 'noSpace'],
    [at('Disk quota exceeded (EDQUOT)'), 'noSpace'],
    [at('Read-only file system (EROFS)'), 'readOnly'],
    [at('Permission denied (EACCES)'), 'readOnly'],
    [at('Operation not permitted (EPERM)'), 'readOnly'],
    [at('No such file or directory (ENOENT)'), 'folderGone'],
    [at('Not a directory (ENOTDIR)'), 'folderGone'],
    [at('Too many levels of symbolic links (ELOOP)'), 'folderGone'],
    [at('File name too long (ENAMETOOLONG)'), 'nameRefused'],
    [at('Invalid argument (EINVAL)'), 'nameRefused'],
    [at('Is a directory (EISDIR)'), 'nameRefused'],
    [at('File exists (EEXIST)'), 'exists'],
    [at('Input/output error (EIO)'), 'other'],
    // Only the name at the very end counts, never one inside the path.
    [at('No space left on device'), 'other'],
    ['读取数据失败', 'other'],
  ])('%s is %s', (message, reason) => expect(writeFailureReason(message)).toBe(reason));
});
