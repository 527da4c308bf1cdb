import { declaredSize } from '../engine/declared-size';
import type { PixelSize } from '../engine/declared-size';

/**
 * Pixels the page lets decode at once: four photos of up to 25 MP run side by side, a larger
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

let shared: PixelBudget | undefined;

/**
 * The page's one budget: the batch, the live preview, the stitch, the HEIC conversions and the
 * canvas's shown copies all decode within it, so together they never hold more than one budget.
 * A holder must ask once for all it needs: a second request while holding could wait forever.
 */
export function sharedPixelBudget(): PixelBudget {
  shared ??= pixelBudget(PIXELS_IN_FLIGHT);
  return shared;
}

/** Runs `task` once `pixels` fit the budget, and gives them back however it ends. */
export async function withinBudget<T>(budget: PixelBudget, pixels: number, task: () => Promise<T>): Promise<T> {
  const granted = await budget.acquire(Promise.resolve(pixels));
  try {
    return await task();
  } finally {
    budget.release(granted);
  }
}

/** What an image of this declared size costs the budget; an ordinary photo when the header says nothing. */
export const declaredPixels = (size: PixelSize | undefined): number => (size === undefined ? UNKNOWN_FILE_PIXELS : size.width * size.height);

export async function filePixels(file: Blob): Promise<number> {
  return declaredPixels(await declaredSize(file).catch(() => undefined));
}
