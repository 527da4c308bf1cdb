/// <reference lib="webworker" />
// The HEIC converter module (libheif, LGPL-3.0, kept in this module alone). The page loads it
// on the first HEIC file; it then starts itself from its own URL as a module worker, so a
// large photo is decoded off the page's thread. Nothing here fetches: the wasm is inlined.
// Its PNG writer is the engine's (`encodePng`, at its fast settings), which the bundler leaves in
// the page's entry chunk; the converter's workers load that chunk too.
import libheif, { type HeifImage, type LibheifModule } from 'libheif-js/libheif-wasm/libheif-bundle.mjs';

import { profileForNclx } from './nclx-profile';
import type { PixelBudget } from './pixel-budget';
import { encodePng, type RgbaRows } from '../engine/png-encode';

// Each worker converts one photo at a time in two steps: it reads the photo's pixel count, asks
// the page for room in the memory budget, and decodes and encodes once the page grants it (a
// conversion then holds the decoder's planes and RGBA, and the PNG).
type ToWorker = { kind: 'convert'; id: number; file: Blob } | { kind: 'go'; id: number };

type FromWorker =
  | { kind: 'size'; id: number; pixels: number }
  | { kind: 'done'; id: number; ok: true; png: Blob }
  | { kind: 'done'; id: number; ok: false; error: string };

const NOT_HEIC = '不是可读的 HEIC/HEIF 图片';
const DECODE_FAILED = 'HEIC 图像解码失败';
const WORKER_FAILED = 'HEIC 转换进程失败';

const insideWorker = typeof document === 'undefined' && typeof WorkerGlobalScope !== 'undefined';

// --- inside a converter worker ---

let decoderModule: LibheifModule | undefined;

/** The photo's pixels as RGBA rows, read straight from the decoder's memory by `use`. */
async function withDecodedRows<T>(lib: LibheifModule, image: HeifImage, use: (rows: RgbaRows) => T): Promise<T> {
  const decoded = await lib.heif_js_decode_image2(image.handle, lib.heif_colorspace.heif_colorspace_RGB, lib.heif_chroma.heif_chroma_interleaved_RGBA);
  if (!decoded || decoded.code) throw new Error(DECODE_FAILED);
  try {
    const plane = decoded.channels.find((channel) => channel.id === lib.heif_channel.heif_channel_interleaved);
    if (plane === undefined) throw new Error(DECODE_FAILED);
    // A view of the wasm heap: valid until the decoder next allocates, so it is used at once.
    return use({ data: plane.data, width: plane.width, height: plane.height, stride: plane.stride });
  } finally {
    lib.heif_image_release(decoded.image);
  }
}

const fourCc = (code: string) => [...code].reduce((value, c) => (value << 8) | c.charCodeAt(0), 0);
const PROFILE_NCLX = fourCc('nclx');
const PROFILE_ICC = [fourCc('prof'), fourCc('rICC')];

/** Runs a C call that returns a heif_error; true when it is heif_error_Ok. */
function succeeded(lib: LibheifModule, call: (error: number) => void): boolean {
  const error = lib._malloc(12);
  try {
    call(error);
    return new DataView(lib.HEAPU8.buffer).getInt32(error, true) === 0;
  } finally {
    lib._free(error);
  }
}

/** The primary image's ICC profile as the file holds it. */
function rawProfile(lib: LibheifModule, handle: number): Uint8Array | undefined {
  const size = lib._heif_image_handle_get_raw_color_profile_size(handle);
  if (size <= 0) return undefined;
  const out = lib._malloc(size);
  try {
    return succeeded(lib, (error) => lib._heif_image_handle_get_raw_color_profile(error, handle, out)) ? lib.HEAPU8.slice(out, out + size) : undefined;
  } finally {
    lib._free(out);
  }
}

/** The colour primaries and transfer code points of the image's nclx box. */
function nclxCodes(lib: LibheifModule, handle: number): { primaries: number; transfer: number } | undefined {
  const slot = lib._malloc(4);
  try {
    if (!succeeded(lib, (error) => lib._heif_image_handle_get_nclx_color_profile(error, handle, slot))) return undefined;
    const view = new DataView(lib.HEAPU8.buffer);
    const nclx = view.getUint32(slot, true);
    // heif_color_profile_nclx: a version byte, then the code points as 32-bit enums.
    const codes = { primaries: view.getInt32(nclx + 4, true), transfer: view.getInt32(nclx + 8, true) };
    lib._heif_nclx_color_profile_free(nclx);
    return codes;
  } finally {
    lib._free(slot);
  }
}

/**
 * The ICC profile the PNG carries so that its pixels keep their colours: the image's own, or one
 * made from its nclx code points; none for sRGB's, as untagged pixels are taken as sRGB.
 */
function colourProfile(lib: LibheifModule, image: HeifImage): Uint8Array | undefined {
  const handle = image.handle.$$.ptr;
  const type = lib._heif_image_handle_get_color_profile_type(handle);
  if (PROFILE_ICC.includes(type)) return rawProfile(lib, handle);
  if (type !== PROFILE_NCLX) return undefined;
  const codes = nclxCodes(lib, handle);
  return codes && profileForNclx(codes.primaries, codes.transfer);
}

async function decodeToPng(file: Blob, admitted: (pixels: number) => Promise<void>): Promise<Blob> {
  decoderModule ??= libheif();
  const lib = decoderModule;
  const decoder = new lib.HeifDecoder();
  const images = decoder.decode(new Uint8Array(await file.arrayBuffer()));
  try {
    const image = images.find((candidate) => candidate.is_primary()) ?? images[0];
    if (image === undefined) throw new Error(NOT_HEIC);
    await admitted(image.get_width() * image.get_height());
    // libheif hands out straight RGBA; an opaque photo's alpha bytes are all 255 and are left out.
    const withAlpha = image.has_alpha_channel();
    const profile = colourProfile(lib, image);
    return await withDecodedRows(lib, image, (rows) => encodePng(rows, withAlpha, profile));
  } finally {
    for (const image of images) image.free();
    if (decoder.decoder !== null) lib.heif_context_free(decoder.decoder);
  }
}

function serveConversions(): void {
  const scope = self as unknown as DedicatedWorkerGlobalScope;
  const grants = new Map<number, () => void>();
  scope.onmessage = async (event: MessageEvent<ToWorker>) => {
    const message = event.data;
    if (message.kind === 'go') {
      grants.get(message.id)?.();
      grants.delete(message.id);
      return;
    }
    const { id, file } = message;
    const admitted = (pixels: number) =>
      new Promise<void>((resolve) => {
        grants.set(id, resolve);
        scope.postMessage({ kind: 'size', id, pixels } satisfies FromWorker);
      });
    let reply: FromWorker;
    try {
      reply = { kind: 'done', id, ok: true, png: await decodeToPng(file, admitted) };
    } catch (error) {
      reply = { kind: 'done', id, ok: false, error: error instanceof Error ? error.message : String(error) };
    }
    scope.postMessage(reply);
  };
}

// --- on the page ---

/** How many conversions may run at once, and the pixel budget they share (none: no limit). */
export interface ConverterLimits {
  workers: number;
  budget?: PixelBudget;
}

interface Conversion {
  id: number;
  file: Blob;
  resolve(png: Blob): void;
  reject(error: Error): void;
}

interface Member {
  worker: Worker;
  busy: Conversion | undefined;
  /** Pixels the budget granted to the conversion in hand. */
  held: number;
}

/**
 * A pool of converter workers: a conversion waits for a free worker, then for room in the
 * budget. One worker is kept between runs; the others end when no conversion waits for them.
 */
function createConverterPool() {
  let limits: ConverterLimits = { workers: 1 };
  const members: Member[] = [];
  const waiting: Conversion[] = [];
  let nextId = 0;

  const finish = (member: Member) => {
    const conversion = member.busy;
    member.busy = undefined;
    if (member.held > 0) limits.budget?.release(member.held);
    member.held = 0;
    return conversion;
  };

  const retire = (member: Member) => {
    member.worker.terminate();
    members.splice(members.indexOf(member), 1);
  };

  const dispatch = () => {
    while (waiting.length > 0) {
      let member = members.find((candidate) => candidate.busy === undefined);
      if (member === undefined && members.length < Math.max(1, limits.workers)) member = startMember();
      if (member === undefined) break;
      const conversion = waiting.shift() as Conversion;
      member.busy = conversion;
      member.worker.postMessage({ kind: 'convert', id: conversion.id, file: conversion.file } satisfies ToWorker);
    }
    // Idle workers but the first end, so that their wasm heaps do not stay for the page's life.
    for (const member of members.slice(1).filter((candidate) => candidate.busy === undefined)) retire(member);
  };

  const admit = async (member: Member, conversion: Conversion, pixels: number, budget: PixelBudget | undefined) => {
    const granted = budget === undefined ? 0 : await budget.acquire(Promise.resolve(pixels));
    // The worker may have failed while the conversion waited for room.
    if (member.busy !== conversion) {
      budget?.release(granted);
      return;
    }
    member.held = granted;
    member.worker.postMessage({ kind: 'go', id: conversion.id } satisfies ToWorker);
  };

  function startMember(): Member {
    const member: Member = { worker: new Worker(import.meta.url, { type: 'module' }), busy: undefined, held: 0 };
    members.push(member);
    member.worker.onmessage = (event: MessageEvent<FromWorker>) => {
      const reply = event.data;
      const conversion = member.busy;
      if (conversion === undefined || reply.id !== conversion.id) return;
      if (reply.kind === 'size') {
        void admit(member, conversion, reply.pixels, limits.budget);
        return;
      }
      finish(member);
      if (reply.ok) conversion.resolve(reply.png);
      else conversion.reject(new Error(reply.error));
      dispatch();
    };
    member.worker.onerror = (event) => {
      // A broken worker fails the photo it holds; a fresh worker takes the next one.
      event.preventDefault();
      const conversion = finish(member);
      retire(member);
      conversion?.reject(new Error(event.message ? `${WORKER_FAILED}:${event.message}` : WORKER_FAILED));
      dispatch();
    };
    return member;
  }

  return (file: Blob, current: ConverterLimits): Promise<Blob> =>
    new Promise((resolve, reject) => {
      limits = current;
      waiting.push({ id: nextId++, file, resolve, reject });
      dispatch();
    });
}

let pool: ReturnType<typeof createConverterPool> | undefined;

/** Converts one HEIC or HEIF photo to PNG bytes in the converter's own workers (one unless told). */
export function heicToPng(file: Blob, limits: ConverterLimits = { workers: 1 }): Promise<Blob> {
  pool ??= createConverterPool();
  return pool(file, limits);
}

if (insideWorker) serveConversions();
