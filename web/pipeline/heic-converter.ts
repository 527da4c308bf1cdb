// Loaded on first use only; the libheif-based converter arrives with its own change.
export async function heicToPng(_file: Blob): Promise<Blob> {
  throw new Error('HEIC 解码器尚未内置');
}
