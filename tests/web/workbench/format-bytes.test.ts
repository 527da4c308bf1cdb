import { describe, expect, it } from 'vitest';
import { formatBytes } from '../../../web/workbench/shared/format-bytes';

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1178, '1.2 KB'],
    [102348, '99.9 KB'],
    [102349, '100.0 KB'],
    [102400, '100 KB'],
    [1048063, '1023 KB'],
    [1048064, '1024 KB'],
    [1048576, '1.0 MB'],
    [1073741824, '1.0 GB'],
    [2199023255552, '2048 GB'],
    // Halves round up on the exact value: 1.25 KB and 99.5 MB.
    [1280, '1.3 KB'],
    [104333312, '99.5 MB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});
