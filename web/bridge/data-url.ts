/** The blob as a base64 data URL whose media type is the blob's type. */
export function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') resolve(reader.result);
      else reject(new Error('读取数据失败'));
    };
    reader.onerror = () => reject(new Error('读取数据失败'));
    reader.readAsDataURL(blob);
  });
}
