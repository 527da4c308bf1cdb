import type { ProcessOptions } from '../../engine/types';

export const defaultOptions: ProcessOptions = {
  output: { format: 'image/webp', quality: 0.85 },
  transform: { rotate: 0, flipH: false, flipV: false },
};
