import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ProcessOptions } from '../../../web/engine/types';
import { normalizeOutputSpec } from '../../../web/engine/output-spec';
import {
  dataUrlToBlob,
  deleteRecipe,
  deserializeRecipeOptions,
  loadRecipes,
  recipesStorageKey,
  recipeToOptions,
  saveRecipe,
  serializeRecipeOptions,
  storageRefusal,
} from '../../../web/recipes/recipe-store';

function memoryStorage(initial?: string) {
  const items = new Map<string, string>(initial === undefined ? [] : [[recipesStorageKey, initial]]);
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

const refuse = () => {
  throw new DOMException('quota', 'QuotaExceededError');
};

function useStorage(initial?: string, overrides: Partial<ReturnType<typeof memoryStorage>> = {}) {
  const storage = { ...memoryStorage(initial), ...overrides };
  vi.stubGlobal('localStorage', storage);
  return storage;
}

const webp: ProcessOptions = { output: { format: 'image/webp', quality: 0.8 } };
const png: ProcessOptions = { output: { format: 'image/png', resize: { mode: 'percent', value: 50 } }, transform: { rotate: 90 } };

/** Saves each name in turn at its own moment, one second apart. */
async function saveAll(entries: readonly [string, ProcessOptions][]) {
  let last: Awaited<ReturnType<typeof saveRecipe>> = [];
  for (const [index, [name, options]] of entries.entries()) {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000 + index * 1000);
    last = await saveRecipe(name, options);
  }
  return last;
}

const storedList = (storage: ReturnType<typeof memoryStorage>) => JSON.parse(storage.items.get(recipesStorageKey) ?? 'null');

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('saving and deleting', () => {
  it('stores a record with the id rule, the save time and the options, and returns the stored list', async () => {
    const storage = useStorage();
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_123);
    vi.spyOn(Math, 'random').mockReturnValue(0.123456789);
    const list = await saveRecipe('电商主图', webp);
    expect(list).toEqual([{ id: `1700000000123-${(0.123456789).toString(36).slice(2, 8)}`, name: '电商主图', savedAt: 1_700_000_000_123, options: webp }]);
    expect(list[0].id).toMatch(/^1700000000123-[0-9a-z]{6}$/);
    expect(storedList(storage)).toEqual(list);
    expect(loadRecipes()).toEqual(list);
  });

  it('gives each save its own random suffix', async () => {
    useStorage();
    const ids = (await saveAll([['a', webp], ['b', webp], ['c', webp]])).map((r) => r.id.split('-')[1]);
    expect(new Set(ids).size).toBe(3);
  });

  const cases: [string, [string, ProcessOptions][], string[]][] = [
    ['keeps save order, the newest last', [['a', webp], ['b', png], ['c', webp]], ['a', 'b', 'c']],
    ['stores a name trimmed', [['  主图 \t', webp]], ['主图']],
    ['a trimmed name replaces its recipe and moves it to the end', [['a', webp], ['b', webp], [' a ', png]], ['b', 'a']],
    ['names differing in case are two recipes', [['Shop', webp], ['shop', png], ['SHOP', webp]], ['Shop', 'shop', 'SHOP']],
  ];
  it.each(cases)('%s', async (_title, saves, names) => {
    const storage = useStorage();
    const list = await saveAll(saves);
    expect(list.map((r) => r.name)).toEqual(names);
    expect(storedList(storage)).toEqual(list);
  });

  it('a replaced recipe gets a new id, save time and the new options', async () => {
    useStorage();
    const [first] = await saveAll([['a', webp]]);
    const list = await saveAll([['b', webp], ['a', png]]);
    const replaced = list[1];
    expect(replaced.id).not.toBe(first.id);
    expect(replaced.savedAt).toBeGreaterThan(first.savedAt);
    expect(replaced.options).toEqual(png);
  });

  it('re-reads the stored list before it writes, so a recipe stored meanwhile is kept', async () => {
    const storage = useStorage();
    await saveAll([['a', webp]]);
    const other = { id: '1-x', name: 'from another window', savedAt: 1, options: png };
    storage.items.set(recipesStorageKey, JSON.stringify([...storedList(storage), other]));
    const list = await saveAll([['b', webp]]);
    expect(list.map((r) => r.name)).toEqual(['a', 'from another window', 'b']);
  });

  it('refuses a name of white space alone and stores nothing', async () => {
    const storage = useStorage();
    await expect(saveRecipe(' \t\n ', webp)).rejects.toThrow();
    expect(storage.items.has(recipesStorageKey)).toBe(false);
  });

  it('deleting removes every recipe of that exact name; deleting the only one stores "[]"', async () => {
    const storage = useStorage();
    await saveAll([['a', webp], ['A', webp]]);
    expect(deleteRecipe('a').map((r) => r.name)).toEqual(['A']);
    expect(deleteRecipe('missing').map((r) => r.name)).toEqual(['A']);
    expect(deleteRecipe('A')).toEqual([]);
    expect(storage.items.get(recipesStorageKey)).toBe('[]');
  });

  it.each([
    ['save', () => saveRecipe('b', png)],
    ['delete', async () => deleteRecipe('a')],
  ])('a refused write fails the %s and leaves the stored list as it was', async (_title, change) => {
    const storage = useStorage();
    await saveAll([['a', webp]]);
    const before = storage.items.get(recipesStorageKey);
    storage.setItem = refuse;
    await expect(change()).rejects.toThrow('quota');
    expect(storage.items.get(recipesStorageKey)).toBe(before);
    expect(loadRecipes().map((r) => r.name)).toEqual(['a']);
  });
});

describe('storageRefusal', () => {
  it.each([
    ['a write over the quota', new DOMException('quota', 'QuotaExceededError'), 'full'],
    ['storage turned off', new DOMException('denied', 'SecurityError'), 'refused'],
    ['an unreadable logo', new Error('读取水印图片失败'), null],
    ['a list too long to be one text', new RangeError('Invalid string length'), null],
  ])('%s reads as %s', (_title, error, expected) => {
    expect(storageRefusal(error)).toBe(expected);
  });

  it.each([
    ['save', () => saveRecipe('b', png)],
    ['delete', async () => deleteRecipe('a')],
  ])("a refused %s fails with storage's own error, so the refusal can be told", async (_title, change) => {
    useStorage(JSON.stringify([{ id: '1-a', name: 'a', savedAt: 1, options: webp }]), { setItem: refuse });
    expect(storageRefusal(await change().catch((error: unknown) => error))).toBe('full');
  });
});

describe('loadRecipes', () => {
  const good = { id: '1-abc', name: 'a', savedAt: 1, options: webp };
  it.each([
    ['nothing stored', undefined, []],
    ['invalid JSON', '[{"id":', []],
    ['JSON that is no list', '{"a":1}', []],
    ['the JSON null', 'null', []],
    ['an empty list', '[]', []],
    ['a list with entries that are no recipes', JSON.stringify([1, 'x', null, { name: 'no id' }, good, { ...good, name: '  ' }]), [good]],
    ['a recipe without an output format', JSON.stringify([{ ...good, options: { output: {} } }, good]), [good]],
  ])('%s reads as its usable recipes', (_title, stored, expected) => {
    useStorage(stored);
    expect(loadRecipes()).toEqual(expected);
  });

  it('reads as empty when storage cannot be read', () => {
    useStorage('[]', { getItem: refuse });
    expect(loadRecipes()).toEqual([]);
  });

  it('after an unreadable value, the next save stores a list of the new recipe alone', async () => {
    const storage = useStorage('not json');
    await saveAll([['a', webp]]);
    expect(storedList(storage).map((r: { name: string }) => r.name)).toEqual(['a']);
  });
});

describe('stored options that are older or hand-edited', () => {
  const stored = (options: unknown) => JSON.stringify([{ id: '1-a', name: 'r', savedAt: 1, options }]);
  const loadOne = () => recipeToOptions(loadRecipes()[0]);

  it.each([
    ['resize: null', { output: { format: 'image/webp', resize: null } }, { output: { format: 'image/webp' } }],
    ['icoSizes: null', { output: { format: 'image/png', icoSizes: null } }, { output: { format: 'image/png' } }],
    ['quality: null (a NaN when saved)', { output: { format: 'image/jpeg', quality: null, maxEdge: null } }, { output: { format: 'image/jpeg' } }],
    [
      'nulls inside the other records',
      { output: { format: 'image/webp' }, transform: { rotate: null, flipH: true }, adjust: { brightness: null, invert: null, sepia: 20 }, rename: { mode: 'prefix', prefix: null } },
      { output: { format: 'image/webp' }, transform: { flipH: true }, adjust: { sepia: 20 }, rename: { mode: 'prefix' } },
    ],
    [
      'null records',
      { output: { format: 'image/webp' }, transform: null, adjust: null, watermark: null, rename: null, crop: null, mosaic: null },
      { output: { format: 'image/webp' } },
    ],
    [
      'values of the wrong kind',
      { output: { format: 'image/webp', quality: '0.8', icoSizes: [16, '32', null, 48], resize: { mode: 'longest' } }, transform: { flipV: 'yes' } },
      { output: { format: 'image/webp', icoSizes: [16, 48] }, transform: {} },
    ],
    [
      'a text watermark with null fields and a stray image',
      { output: { format: 'image/png' }, watermark: { kind: 'text', layout: 'tile', text: '©', opacity: null, image: {} } },
      { output: { format: 'image/png' }, watermark: { kind: 'text', layout: 'tile', text: '©' } },
    ],
    [
      'mosaic regions with broken entries',
      { output: { format: 'image/png' }, mosaic: { mode: 'pixelate', pixelSize: null, regions: [{ x: 0, y: 0, width: 0.5, height: 0.5 }, { x: null, y: 0, width: 1, height: 1 }] } },
      { output: { format: 'image/png' }, mosaic: { mode: 'pixelate', regions: [{ x: 0, y: 0, width: 0.5, height: 0.5 }] } },
    ],
    [
      'fields this program does not know',
      { output: { format: 'image/png', future: 1 }, colourProfile: 'p3' },
      { output: { format: 'image/png' } },
    ],
  ])('%s load as absent fields', (_title, options, expected) => {
    useStorage(stored(options));
    const loaded = loadOne();
    expect(loaded).toStrictEqual(expected);
    expect(() => normalizeOutputSpec(loaded.output)).not.toThrow();
  });

  it('keeps every field of a full record as it was saved', async () => {
    const full: ProcessOptions = {
      output: { format: 'image/jpeg', quality: 0.7, resize: { mode: 'longest', value: 1200 }, icoSizes: [16, 32, 48, 256] },
      transform: { rotate: 270, rotateFree: -3.5, flipH: false, flipV: true },
      adjust: { brightness: 110, contrast: 95, saturation: 0, sharpen: 40, blur: 0, grayscale: true, sepia: 0, invert: false },
      watermark: { kind: 'text', layout: 'point', text: '店铺', fontSize: 32, fontFamily: 'serif', color: '#ffffff', opacity: 0.5, angle: 0, margin: 0, x: 0.9, y: 0.1 },
      rename: { mode: 'sequence', prefix: 'p-', startIndex: 0, padding: 4 },
    };
    useStorage();
    await saveAll([['full', full]]);
    expect(loadOne()).toStrictEqual(full);
  });
});

describe('serializeRecipeOptions and deserializeRecipeOptions', () => {
  it.each([
    ['no watermark', webp],
    ['a text watermark', { ...webp, watermark: { kind: 'text', layout: 'tile', text: 'x' } }],
  ])('store options with %s as they are', async (_title, options) => {
    expect(await serializeRecipeOptions(options)).toEqual(options);
    expect(deserializeRecipeOptions(options)).toEqual(options);
  });

  it.each([
    ['no logo', undefined],
    ['a null logo', null],
    ['an empty logo', new Blob([])],
  ])('an image watermark with %s is stored and loaded without one', async (_title, image) => {
    const options: ProcessOptions = { ...webp, watermark: { kind: 'image', layout: 'tile', scale: 0.2, image } };
    const stored = await serializeRecipeOptions(options);
    expect(stored.watermark).toEqual({ kind: 'image', layout: 'tile', scale: 0.2 });
    expect(deserializeRecipeOptions(stored).watermark).toEqual({ kind: 'image', layout: 'tile', scale: 0.2 });
  });

  it('turns a stored logo back into a blob of its bytes and type', async () => {
    const loaded = deserializeRecipeOptions({ ...webp, watermark: { kind: 'image', layout: 'point', imageDataUrl: 'data:image/webp;base64,UklGRg==' } });
    const { image, ...mark } = loaded.watermark ?? { kind: '', layout: '' };
    expect(mark).toEqual({ kind: 'image', layout: 'point' });
    expect(image?.type).toBe('image/webp');
    expect(new TextDecoder().decode(await image?.arrayBuffer())).toBe('RIFF');
  });

  it('fails the load of a logo whose data is no base64', () => {
    expect(() => deserializeRecipeOptions({ ...webp, watermark: { kind: 'image', layout: 'tile', imageDataUrl: 'data:image/png;base64,@@@' } })).toThrow();
  });
});

describe('dataUrlToBlob', () => {
  it.each([
    ['with a media type', 'data:image/svg+xml;base64,PHN2Zy8+', 'image/svg+xml', '<svg/>'],
    ['without a media type', 'data:;base64,PHN2Zy8+', 'image/png', '<svg/>'],
    ['without ";base64"', 'data:image/gif,R0lG', 'image/gif', 'GIF'],
    ['with no data', 'data:image/png;base64,', 'image/png', ''],
    ['with a second comma ending the data', 'data:text/plain;base64,QUJD,RA==', 'text/plain', 'ABC'],
  ])('%s', async (_title, url, type, text) => {
    const blob = dataUrlToBlob(url);
    expect(blob.type).toBe(type);
    expect(new TextDecoder().decode(await blob.arrayBuffer())).toBe(text);
  });

  it('keeps every byte value', async () => {
    const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
    const url = `data:application/octet-stream;base64,${Buffer.from(bytes).toString('base64')}`;
    expect(new Uint8Array(await dataUrlToBlob(url).arrayBuffer())).toEqual(bytes);
  });
});
