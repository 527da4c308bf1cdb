import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProcessOptions, ProcessResult, WatermarkSpec } from '../../../web/engine/types';
import { createHeicCache, createPreviewRender, createPreviewScheduler, previewKey, previewOptions } from '../../../web/pipeline/live-preview';
import type { PreviewRequest, PreviewState } from '../../../web/pipeline/live-preview';
import type { BatchReport, FileEdit } from '../../../web/pipeline/types';

const options: ProcessOptions = { output: { format: 'image/webp', quality: 0.85 } };
const crop = { x: 0.1, y: 0.1, width: 0.5, height: 0.5 };

describe('previewKey', () => {
  const logo = (bytes: string, lastModified: number) => new File([bytes], 'logo.png', { type: 'image/png', lastModified });
  const movable = (image: Blob): FileEdit => ({ watermark: { kind: 'image', layout: 'point', image } });

  it('writes a logo as its size and modification time', () => {
    expect(previewKey(options, movable(logo('abcd', 1234)))).toContain('"blob:4:1234"');
    expect(previewKey(options, movable(new Blob(['abc'])))).toContain('"blob:3:0"');
  });

  it('gives two logos of the same size and time one key', () => {
    expect(previewKey(options, movable(logo('aaaa', 5)))).toBe(previewKey(options, movable(logo('bbbb', 5))));
  });

  it.each<[string, ProcessOptions, FileEdit | undefined]>([
    ['another logo time', options, movable(logo('aaaa', 6))],
    ['a rename rule', { ...options, rename: { mode: 'prefix', prefix: 'x' } }, movable(logo('aaaa', 5))],
    ['icon sizes', { ...options, output: { ...options.output, icoSizes: [16] } }, movable(logo('aaaa', 5))],
    ['a moved watermark', options, { watermark: { kind: 'image', layout: 'point', image: logo('aaaa', 5), x: 0.2 } }],
    ['a crop', options, { ...movable(logo('aaaa', 5)), crop }],
  ])('changes with %s', (_title, changedOptions, edit) => {
    expect(previewKey(changedOptions, edit)).not.toBe(previewKey(options, movable(logo('aaaa', 5))));
  });

  it('is the four values in order, absent ones as null', () => {
    expect(JSON.parse(previewKey(options, undefined))).toEqual([options, null, null, null]);
    expect(JSON.parse(previewKey(options, { crop }))).toEqual([options, crop, null, null]);
  });
});

describe('previewOptions', () => {
  const tiled: WatermarkSpec = { kind: 'text', layout: 'tile', text: 'batch' };
  const point: WatermarkSpec = { kind: 'text', layout: 'point', text: 'mine' };
  const batch: ProcessOptions = { ...options, watermark: tiled };
  const mosaic = { mode: 'pixelate', regions: [crop] };
  it.each<[string, FileEdit | undefined, boolean, ProcessOptions]>([
    ['no edit keeps the batch watermark', undefined, false, batch],
    ['crop and mosaic come from the edit', { crop, mosaic }, false, { ...batch, crop, mosaic }],
    ['a movable watermark shown by its handle leaves both watermarks out', { crop, watermark: point }, false, { ...options, crop }],
    ['a movable watermark without a handle is drawn in place of the batch one', { watermark: point }, true, { ...options, watermark: point }],
  ])('%s', (_title, edit, drawMovable, expected) => {
    expect(previewOptions(batch, edit, drawMovable)).toEqual(expected);
  });
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const fileA = new File(['a'], 'a.png', { type: 'image/png' });
const fileB = new File(['b'], 'b.png', { type: 'image/png' });
const resultOf = (label: string, width = 10, height = 20): ProcessResult => ({
  name: `${label}.webp`,
  sourceName: label,
  originalSize: 1,
  blob: new Blob([label]),
  width,
  height,
  format: 'image/webp',
});
const ok = (label: string, width?: number, height?: number): BatchReport => ({ results: [resultOf(label, width, height)], errors: [] });
const request = (file: File, label = 'r', texts = { renderFailedText: '实时渲染失败', heicFailedText: 'heic' }): PreviewRequest => ({
  file,
  options: { ...options, rename: { mode: 'prefix', prefix: label } },
  ...texts,
});

/** A scheduler over a scripted runner: every render waits until the test settles it. */
function scripted() {
  const renders: { request: PreviewRequest; settle: ReturnType<typeof deferred<BatchReport>> }[] = [];
  // Each picture's decode, by URL; decodes end at once unless `holdDecodes` is set.
  const decodes = new Map<string, ReturnType<typeof deferred<void>>>();
  let holdDecodes = false;
  const states: PreviewState[] = [];
  const alive = new Set<string>();
  let made = 0;
  const scheduler = createPreviewScheduler({
    render: (r) => {
      const settle = deferred<BatchReport>();
      renders.push({ request: r, settle });
      return settle.promise;
    },
    onChange: (s) => states.push(s),
    createUrl: (blob) => {
      made += 1;
      const url = `blob:test/${made}/${blob.size}`;
      alive.add(url);
      return url;
    },
    revokeUrl: (url) => {
      expect(alive.has(url)).toBe(true);
      alive.delete(url);
    },
    decoded: (url) => {
      const decode = deferred<void>();
      decodes.set(url, decode);
      if (!holdDecodes) decode.resolve();
      return decode.promise;
    },
  });
  return {
    scheduler,
    renders,
    states,
    alive,
    decodes,
    holdDecodes: () => (holdDecodes = true),
    last: () => states.at(-1),
  };
}

describe('the preview scheduler', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('starts one render 250 ms after the third of three changes 100 ms apart', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA, '1'));
    expect(s.last()).toEqual({ image: null, busy: true, error: null });
    await vi.advanceTimersByTimeAsync(100);
    s.scheduler.request(request(fileA, '2'));
    await vi.advanceTimersByTimeAsync(100);
    s.scheduler.request(request(fileA, '3'));
    await vi.advanceTimersByTimeAsync(249);
    expect(s.renders).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(s.renders.map((r) => r.request.options.rename?.prefix)).toEqual(['3']);
    s.renders[0].settle.resolve(ok('a', 30, 40));
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()).toEqual({ image: { url: 'blob:test/1/1', width: 30, height: 40 }, busy: false, error: null });
  });

  it('drops an overtaken render and stays busy until the newest ends', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA, 'first'));
    await vi.advanceTimersByTimeAsync(250);
    s.scheduler.request(request(fileA, 'second'));
    s.renders[0].settle.resolve(ok('first'));
    await vi.advanceTimersByTimeAsync(250);
    expect(s.states.every((state) => state.image === null)).toBe(true);
    expect(s.last()?.busy).toBe(true);
    expect(s.renders).toHaveLength(2);
    s.renders[1].settle.resolve(ok('second!'));
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()).toEqual({ image: { url: 'blob:test/1/7', width: 10, height: 20 }, busy: false, error: null });
    expect([...s.alive]).toEqual(['blob:test/1/7']);
  });

  it('keeps the earlier image on show until the new one is decoded, and never shows one overtaken while it decodes', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA, 'first'));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[0].settle.resolve(ok('a'));
    await vi.advanceTimersByTimeAsync(0);
    const first = s.last()?.image?.url;
    s.holdDecodes();

    s.scheduler.request(request(fileA, 'second'));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[1].settle.resolve(ok('bb'));
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()).toEqual({ image: expect.objectContaining({ url: first }), busy: true, error: null });
    const overtaken = [...s.decodes.keys()].at(-1) as string;

    s.scheduler.request(request(fileA, 'third'));
    await vi.advanceTimersByTimeAsync(250);
    s.decodes.get(overtaken)?.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(s.alive.has(overtaken)).toBe(false);
    expect(s.last()?.image?.url).toBe(first);

    s.renders[2].settle.resolve(ok('ccc'));
    await vi.advanceTimersByTimeAsync(0);
    const newest = [...s.decodes.keys()].at(-1) as string;
    s.decodes.get(newest)?.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()).toEqual({ image: expect.objectContaining({ url: newest }), busy: false, error: null });
    expect([...s.alive]).toEqual([newest]);
    expect(s.states.some((state) => state.image?.url === overtaken)).toBe(false);
  });

  it('keeps the good image on a failure, shows the message, and clears it with the next good render', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[0].settle.resolve(ok('good'));
    await vi.advanceTimersByTimeAsync(0);
    const good = s.last()?.image;

    const failures: [string, () => void, string][] = [
      ['an error entry', () => s.renders[1].settle.resolve({ results: [], errors: [{ name: 'a.png', message: '无法解码图片:bad' }] }), '无法解码图片:bad'],
      ['an empty report', () => s.renders[2].settle.resolve({ results: [], errors: [] }), '实时渲染失败'],
      ['a failing runner', () => s.renders[3].settle.reject(new Error('worker died')), 'worker died'],
    ];
    for (const [, fail, message] of failures) {
      s.scheduler.request(request(fileA));
      await vi.advanceTimersByTimeAsync(250);
      fail();
      await vi.advanceTimersByTimeAsync(0);
      expect(s.last()).toEqual({ image: good, busy: false, error: message });
    }

    s.scheduler.request(request(fileA));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[4].settle.resolve(ok('better'));
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()?.error).toBeNull();
    expect(s.last()?.image?.url).not.toBe(good?.url);
    expect(s.alive.size).toBe(1);
  });

  it('remembers the crop each shown image was rendered with', async () => {
    const s = scripted();
    s.scheduler.request({ ...request(fileA), options: { ...options, crop } });
    await vi.advanceTimersByTimeAsync(250);
    s.renders[0].settle.resolve(ok('a'));
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()?.image?.crop).toEqual(crop);
    s.scheduler.request(request(fileA));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[1].settle.resolve(ok('b'));
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()?.image).not.toHaveProperty('crop');
  });

  it('uses the fallback text of the language the request was made in', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA, 'r', { renderFailedText: 'Live render failed', heicFailedText: 'x' }));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[0].settle.resolve({ results: [], errors: [] });
    await vi.advanceTimersByTimeAsync(0);
    expect(s.last()?.error).toBe('Live render failed');
  });

  it('clears the preview at once when the selection empties during a render, and never shows that render', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[0].settle.resolve(ok('a'));
    await vi.advanceTimersByTimeAsync(0);
    s.scheduler.request(request(fileB));
    await vi.advanceTimersByTimeAsync(250);
    s.scheduler.request(null);
    expect(s.last()).toEqual({ image: null, busy: false, error: null });
    expect(s.alive.size).toBe(0);
    s.renders[1].settle.resolve(ok('b'));
    await vi.advanceTimersByTimeAsync(1000);
    expect(s.last()).toEqual({ image: null, busy: false, error: null });
    expect(s.alive.size).toBe(0);
  });

  it('keeps the previous file on show until the new file has rendered', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[0].settle.resolve(ok('a'));
    await vi.advanceTimersByTimeAsync(0);
    const shownA = s.last()?.image;
    s.scheduler.request(request(fileB));
    await vi.advanceTimersByTimeAsync(250);
    expect(s.last()).toEqual({ image: shownA, busy: true, error: null });
    expect(s.renders[1].request.file).toBe(fileB);
  });

  it('revokes the URL on show and drops a pending render when disposed', async () => {
    const s = scripted();
    s.scheduler.request(request(fileA));
    await vi.advanceTimersByTimeAsync(250);
    s.renders[0].settle.resolve(ok('a'));
    await vi.advanceTimersByTimeAsync(0);
    s.scheduler.request(request(fileA, 'again'));
    await vi.advanceTimersByTimeAsync(250);
    const seen = s.states.length;
    s.scheduler.dispose();
    expect(s.alive.size).toBe(0);
    s.renders[1].settle.resolve(ok('late'));
    await vi.advanceTimersByTimeAsync(1000);
    expect(s.states).toHaveLength(seen);
    expect(s.alive.size).toBe(0);
  });
});

describe('createPreviewRender', () => {
  it('converts a HEIC file once, keeps the PNG, and tries a failed conversion again', async () => {
    const heic = new File(['h'], 'photo.HEIC', { type: '' });
    const other = new File(['h2'], 'other.heif', { type: '' });
    const converted: string[] = [];
    let failOther = true;
    const render = createPreviewRender(createHeicCache(async (file) => {
      converted.push(file.name);
      if (file === other && failOther) throw new Error('libheif: bad');
      // An undecodable "PNG": the render itself then fails in the pipeline, which is fine here.
      return new File(['x'], file.name.replace(/\.hei[cf]$/i, '.png'), { type: 'image/png' });
    }));
    const texts = { renderFailedText: 'f', heicFailedText: 'HEIC 解码失败' };
    await render({ file: heic, options, ...texts }).catch(() => undefined);
    await render({ file: heic, options, ...texts }).catch(() => undefined);
    expect(converted).toEqual(['photo.HEIC']);

    expect(await render({ file: other, options, ...texts })).toEqual({ results: [], errors: [{ name: 'other.heif', message: 'HEIC 解码失败' }] });
    failOther = false;
    await render({ file: other, options, ...texts }).catch(() => undefined);
    expect(converted).toEqual(['photo.HEIC', 'other.heif', 'other.heif']);
  });
});
