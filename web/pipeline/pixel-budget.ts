import { declaredSize } from '../engine/declared-size';

/**
 * Pixels the batch lets decode at once: four photos of up to 25 MP run side by side, a larger
 * image waits until enough finish, and one beyond the whole budget runs alone.
 */
export const PIXELS_IN_FLIGHT = 100_000_000;
/** What a file whose header says nothing is taken to cost: an ordinary photo. */
export const UNKNOWN_FILE_PIXELS = 12_000_000;

export interface PixelBudget {
  /** Resolves with the count once it fits beside those in flight; files are admitted in the order asked. */
  acquire(pixels: Promise<number>): Promise<number>;
  release(pixels: number): void;
}

export function pixelBudget(limit: number): PixelBudget {
  let inFlight = 0;
  const waiting: { pixels: number; start: () => void }[] = [];
  const admit = () => {
    while (waiting.length > 0 && (inFlight === 0 || inFlight + waiting[0].pixels <= limit)) {
      const next = waiting.shift()!;
      inFlight += next.pixels;
      next.start();
    }
  };
  // Each request joins the queue only after the one before it, whatever its header costs to read.
  let previous: Promise<unknown> = Promise.resolve();
  return {
    acquire: (pixels) => {
      const admitted = previous.then(async () => {
        const count = await pixels;
        await new Promise<void>((start) => {
          waiting.push({ pixels: count, start });
          admit();
        });
        return count;
      });
      previous = admitted;
      return admitted;
    },
    release: (pixels) => {
      inFlight -= pixels;
      admit();
    },
  };
}

export async function filePixels(file: Blob): Promise<number> {
  const size = await declaredSize(file).catch(() => undefined);
  return size === undefined ? UNKNOWN_FILE_PIXELS : size.width * size.height;
}
