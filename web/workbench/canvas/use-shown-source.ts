import { useEffect, useState } from 'react';
import { isHeicFile } from '../../pipeline/heic';
import type { HeicCache } from '../../pipeline/live-preview';
import type { InputFile } from '../../pipeline/process-file';

interface Shown {
  file: InputFile;
  image: InputFile;
}

/**
 * What the canvas can show of the selected file: the file itself, or for a HEIC photo, which
 * the web view cannot show, its converted PNG once it exists (none before, or when it fails).
 */
export function useShownSource(file: InputFile | null | undefined, heic: HeicCache): InputFile | null {
  const [converted, setConverted] = useState<Shown | null>(null);
  const needsConversion = file != null && isHeicFile(file as File);
  useEffect(() => {
    if (file == null || !needsConversion) return undefined;
    let current = true;
    heic.pngOf(file).then(
      (image) => current && setConverted({ file, image }),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [file, needsConversion, heic]);
  if (file == null) return null;
  if (!needsConversion) return file;
  return converted !== null && converted.file === file ? converted.image : null;
}
