// The live preview without React: its key, the options it renders with, and a scheduler that
// waits for quiet and shows only the newest request's outcome.
import type { CropRect, ProcessOptions, TransformSpec } from '../engine/types';
import { convertHeicFile, isHeicFile } from './heic';
import { processBatch } from './process-batch';
import type { InputFile } from './process-file';
import { optionsWithEdit } from './run-batch';
import { decodedForShow, shownCopy } from './shown-copy';
import type { BatchReport, FileEdit } from './types';

export const PREVIEW_DELAY_MS = 250;

/** The canvas's last rendered preview. */
export interface PreviewImage {
  url: string;
  width: number;
  height: number;
  /** The crop the image was rendered with: what it shows of the source. */
  crop?: CropRect;
  /** The turn and flips it was rendered with. */
  transform?: TransformSpec;
}

export interface PreviewState {
  image: PreviewImage | null;
  busy: boolean;
  error: string | null;
}

export const noPreview: PreviewState = { image: null, busy: false, error: null };

// A logo stands for its size and time only: the same file chosen again gives the same key.
function blobsAsText(_key: string, value: unknown): unknown {
  if (!(value instanceof Blob)) return value;
  const time = value instanceof File ? value.lastModified : 0;
  return `blob:${value.size}:${time}`;
}

export function previewKey(options: ProcessOptions, edit: FileEdit | undefined): string {
  return JSON.stringify([options, edit?.crop ?? null, edit?.mosaic ?? null, edit?.watermark ?? null], blobsAsText);
}

/**
 * What the preview renders with. A movable watermark always replaces the batch one, as in a
 * run; it is drawn into the image only where the canvas shows no handle of its own for it.
 */
export function previewOptions(options: ProcessOptions, edit: FileEdit | undefined, drawMovable: boolean): ProcessOptions {
  const withEdit = optionsWithEdit(options, edit);
  if (drawMovable || edit?.watermark === undefined) return withEdit;
  const { watermark: _movable, ...rest } = withEdit;
  return rest;
}

export interface PreviewRequest {
  file: InputFile;
  options: ProcessOptions;
  /** Texts of the language current when the request was made. */
  renderFailedText: string;
  heicFailedText: string;
}

export type PreviewRender = (request: PreviewRequest) => Promise<BatchReport>;

/** Converted HEIC files, kept for as long as each queued file lives. */
export interface HeicCache {
  pngOf(file: InputFile): Promise<InputFile>;
}

/** Each file is converted once; a failed conversion is forgotten, so the next use tries again. */
export function createHeicCache(convert: (file: File) => Promise<File> = convertHeicFile): HeicCache {
  const converted = new WeakMap<Blob, Promise<InputFile>>();
  return {
    pngOf(file) {
      const known = converted.get(file);
      if (known !== undefined) return known;
      const made = convert(file as File);
      converted.set(file, made);
      made.catch(() => converted.delete(file));
      return made;
    },
  };
}

/**
 * One-file renders through the batch runner; a HEIC file goes in as its converted PNG. A large
 * render comes back as the copy the canvas shows; its record keeps the render's own size.
 */
export function createPreviewRender(heic: HeicCache = createHeicCache()): PreviewRender {
  return async (request) => {
    let file = request.file;
    if (isHeicFile(file as File)) {
      try {
        file = await heic.pngOf(file);
      } catch {
        return { results: [], errors: [{ name: request.file.name, message: request.heicFailedText }] };
      }
    }
    const report = await processBatch([file], request.options);
    const results = await Promise.all(report.results.map(async (result) => ({ ...result, blob: (await shownCopy(result.blob)).blob })));
    return { ...report, results };
  };
}

export interface PreviewSchedulerDeps {
  render: PreviewRender;
  onChange(state: PreviewState): void;
  createUrl?(blob: Blob): string;
  revokeUrl?(url: string): void;
  /** Resolves when the picture behind the URL is ready to paint. */
  decoded?(url: string): Promise<void>;
  delayMs?: number;
}

export interface PreviewScheduler {
  /** A new file or key; none when the selection is empty. */
  request(request: PreviewRequest | null): void;
  /** Drops the timer and every pending outcome and revokes the URL on show. */
  dispose(): void;
}

export function createPreviewScheduler(deps: PreviewSchedulerDeps): PreviewScheduler {
  const createUrl = deps.createUrl ?? ((blob: Blob) => URL.createObjectURL(blob));
  const revokeUrl = deps.revokeUrl ?? ((url: string) => URL.revokeObjectURL(url));
  const decoded = deps.decoded ?? decodedForShow;
  const delayMs = deps.delayMs ?? PREVIEW_DELAY_MS;
  let state: PreviewState = noPreview;
  let generation = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const set = (next: PreviewState): void => {
    state = next;
    deps.onChange(state);
  };
  const stopTimer = (): void => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const dropImage = (): void => {
    if (state.image !== null) revokeUrl(state.image.url);
  };

  async function run(request: PreviewRequest, mine: number): Promise<void> {
    let report: BatchReport | undefined;
    let failure: string | undefined;
    try {
      report = await deps.render(request);
    } catch (error) {
      failure = error instanceof Error && error.message !== '' ? error.message : request.renderFailedText;
    }
    if (mine !== generation) return;
    const result = report?.results[0];
    if (result !== undefined) {
      // The earlier preview stays on show until the new one is decoded.
      const url = createUrl(result.blob);
      await decoded(url);
      if (mine !== generation) {
        revokeUrl(url);
        return;
      }
      dropImage();
      const { crop, transform } = request.options;
      const image = {
        url,
        width: result.width,
        height: result.height,
        ...(crop !== undefined && { crop }),
        ...(transform !== undefined && { transform }),
      };
      set({ image, busy: false, error: null });
      return;
    }
    set({ ...state, busy: false, error: failure ?? report?.errors[0]?.message ?? request.renderFailedText });
  }

  return {
    request(request) {
      generation += 1;
      stopTimer();
      if (request === null) {
        dropImage();
        set(noPreview);
        return;
      }
      const mine = generation;
      if (!state.busy) set({ ...state, busy: true });
      timer = setTimeout(() => {
        timer = undefined;
        void run(request, mine);
      }, delayMs);
    },
    dispose() {
      generation += 1;
      stopTimer();
      dropImage();
      state = noPreview;
    },
  };
}
