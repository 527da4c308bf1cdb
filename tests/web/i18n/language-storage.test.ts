import { afterEach, describe, expect, it, vi } from 'vitest';
import { languageStorageKey, readStoredLanguage, storeLanguage } from '../../../web/i18n/language-storage';

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

const refusing = (what: string) => () => {
  throw new DOMException(what, 'SecurityError');
};

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('readStoredLanguage', () => {
  it.each([
    ['en', 'en'],
    ['zh', 'zh'],
    ['EN', 'zh'],
    ['zh-CN', 'zh'],
    [' en', 'zh'],
    ['', 'zh'],
  ])('stored %j reads as %s', (stored, lang) => {
    vi.stubGlobal('localStorage', memoryStorage({ [languageStorageKey]: stored }));
    expect(readStoredLanguage()).toBe(lang);
  });

  it('reads Chinese when nothing is stored or the value sits under another key', () => {
    vi.stubGlobal('localStorage', memoryStorage({ lang: 'en', 'quorvane:language': 'en' }));
    expect(readStoredLanguage()).toBe('zh');
  });

  it.each([
    ['reading throws', { getItem: refusing('read') }],
    ['storage is missing', undefined],
  ])('reads Chinese when %s', (_title, storage) => {
    vi.stubGlobal('localStorage', storage);
    expect(readStoredLanguage()).toBe('zh');
  });

  it('reads Chinese when reaching storage at all throws', () => {
    const original = Object.getOwnPropertyDescriptor(globalThis, 'localStorage');
    Object.defineProperty(globalThis, 'localStorage', { configurable: true, get: refusing('denied') });
    try {
      expect(readStoredLanguage()).toBe('zh');
    } finally {
      if (original) Object.defineProperty(globalThis, 'localStorage', original);
      else delete (globalThis as { localStorage?: unknown }).localStorage;
    }
  });
});

describe('storeLanguage', () => {
  it('stores the code so that the next start reads it', () => {
    const storage = memoryStorage({ [languageStorageKey]: 'zh' });
    vi.stubGlobal('localStorage', storage);
    storeLanguage('en');
    expect(storage.items.get(languageStorageKey)).toBe('en');
    expect(readStoredLanguage()).toBe('en');
  });

  it('ignores a refused write and leaves the earlier value', () => {
    const storage = { ...memoryStorage({ [languageStorageKey]: 'en' }), setItem: refusing('quota') };
    vi.stubGlobal('localStorage', storage);
    expect(() => storeLanguage('zh')).not.toThrow();
    expect(readStoredLanguage()).toBe('en');
  });
});
