import type { Bitmap } from './surface';

// Chromium 102 (the desktop shell's engine) throws on imageOrientation 'from-image'
// while applying EXIF orientation anyway; newer engines want the option. Probe once.
let orientationOption: Promise<ImageBitmapOptions | undefined> | undefined;

function probeOrientationOption(): Promise<ImageBitmapOptions | undefined> {
  const option: ImageBitmapOptions = { imageOrientation: 'from-image' as ImageOrientation };
  const pixel = new ImageData(1, 1);
  return createImageBitmap(pixel, option).then(
    (bitmap) => {
      bitmap.close();
      return option;
    },
    () => undefined,
  );
}

function causeText(cause: unknown): string {
  if (cause instanceof Error || (typeof cause === 'object' && cause !== null && 'message' in cause)) {
    const message = (cause as { message: unknown }).message;
    if (typeof message === 'string' && message !== '') return message;
  }
  return String(cause);
}

/** Decodes upright; `resize` asks the decoder for a smaller bitmap (resizeWidth and the like). */
export async function decodeImage(file: Blob, resize?: ImageBitmapOptions): Promise<Bitmap> {
  orientationOption ??= probeOrientationOption();
  const option = await orientationOption;
  const options = { ...option, ...resize };
  try {
    return await (option === undefined && resize === undefined ? createImageBitmap(file) : createImageBitmap(file, options));
  } catch (cause) {
    throw new Error(`无法解码图片:${causeText(cause)}`);
  }
}
