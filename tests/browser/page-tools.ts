// Helpers that run inside the test page: files from bytes, pixels from encoded images.

export function fileFromBase64(base64: string, name: string, type: string): File {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  return new File([bytes], name, { type });
}

/** A PNG file of the given size, filled by `paint(x, y)` returning [r, g, b, a]. */
export async function makePng(name: string, width: number, height: number, paint: (x: number, y: number) => number[]): Promise<File> {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d')!;
  const image = context.createImageData(width, height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) image.data.set(paint(x, y), (y * width + x) * 4);
  }
  context.putImageData(image, 0, 0);
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  return new File([blob], name, { type: 'image/png' });
}

/** A PNG file of one colour, drawn rather than painted pixel by pixel, for large images. */
export async function makeSolidPng(name: string, width: number, height: number, colour: string): Promise<File> {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d')!;
  context.fillStyle = colour;
  context.fillRect(0, 0, width, height);
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  return new File([blob], name, { type: 'image/png' });
}

/** Size and one pixel of an encoded image, without reading all of its pixels. */
export async function probePixel(blob: Blob, x: number, y: number): Promise<{ width: number; height: number; pixel: number[] }> {
  const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const canvas = new OffscreenCanvas(1, 1);
  const context = canvas.getContext('2d')!;
  context.drawImage(bitmap, x, y, 1, 1, 0, 0, 1, 1);
  const size = { width: bitmap.width, height: bitmap.height };
  bitmap.close();
  return { ...size, pixel: Array.from(context.getImageData(0, 0, 1, 1).data) };
}

export interface Pixels {
  width: number;
  height: number;
  at(x: number, y: number): number[];
}

/** Decodes without colour conversion so that the bytes read back are the encoded ones. */
export async function readPixels(blob: Blob): Promise<Pixels> {
  const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d')!;
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
  return {
    width: canvas.width,
    height: canvas.height,
    at: (x, y) => Array.from(data.subarray((y * canvas.width + x) * 4, (y * canvas.width + x) * 4 + 4)),
  };
}

export function surfacePixels(surface: OffscreenCanvas | HTMLCanvasElement): Pixels {
  const context = surface.getContext('2d') as CanvasRenderingContext2D;
  const data = context.getImageData(0, 0, surface.width, surface.height).data;
  return {
    width: surface.width,
    height: surface.height,
    at: (x, y) => Array.from(data.subarray((y * surface.width + x) * 4, (y * surface.width + x) * 4 + 4)),
  };
}

/** What the bytes really are, from their signature. */
export async function sniff(blob: Blob): Promise<string> {
  const head = new Uint8Array(await blob.slice(0, 12).arrayBuffer());
  const text = (from: number, to: number) => String.fromCharCode(...head.subarray(from, to));
  if (text(0, 4) === 'RIFF' && text(8, 12) === 'WEBP') return 'webp';
  if (head[0] === 0xff && head[1] === 0xd8 && head[2] === 0xff) return 'jpeg';
  if (head[0] === 0x89 && text(1, 4) === 'PNG') return 'png';
  return 'unknown';
}

export async function base64Of(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

/** Runs `run` while counting the calls of createImageBitmap, then puts the original back. */
export async function countingDecodes<T>(run: () => Promise<T>): Promise<{ result: T; decodes: number }> {
  const trace = traceBitmaps();
  try {
    return { result: await run(), decodes: trace.calls };
  } finally {
    trace.restore();
  }
}

export interface WorkerCount {
  readonly spawned: number;
  readonly terminated: number;
  restore(): void;
}

/** Counts the workers the page starts and ends until `restore` is called. */
export function countWorkers(): WorkerCount {
  const Original = globalThis.Worker;
  const count = { spawned: 0, terminated: 0 };
  globalThis.Worker = class extends Original {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      count.spawned += 1;
    }
    terminate() {
      count.terminated += 1;
      super.terminate();
    }
  };
  return {
    get spawned() {
      return count.spawned;
    },
    get terminated() {
      return count.terminated;
    },
    restore: () => {
      globalThis.Worker = Original;
    },
  };
}

/** Makes the page report `count` logical processors until the returned function is called. */
export function reportProcessors(count: number): () => void {
  Object.defineProperty(navigator, 'hardwareConcurrency', { configurable: true, get: () => count });
  return () => {
    delete (navigator as { hardwareConcurrency?: number }).hardwareConcurrency;
  };
}

export interface BitmapTrace {
  /** Calls of createImageBitmap since tracing began, failed ones included. */
  readonly calls: number;
  /** Every bitmap it returned (a closed one reads 0×0). */
  readonly made: ImageBitmap[];
  restore(): void;
}

/** Records each call of `createImageBitmap` and the bitmap it returns until `restore` is called. */
export function traceBitmaps(): BitmapTrace {
  const original = globalThis.createImageBitmap;
  const made: ImageBitmap[] = [];
  let calls = 0;
  globalThis.createImageBitmap = (async (...args: Parameters<typeof createImageBitmap>) => {
    calls += 1;
    const bitmap = await original(...args);
    made.push(bitmap);
    return bitmap;
  }) as typeof createImageBitmap;
  return {
    get calls() {
      return calls;
    },
    made,
    restore: () => {
      globalThis.createImageBitmap = original;
    },
  };
}
