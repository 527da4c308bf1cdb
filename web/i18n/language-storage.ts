import type { Lang } from './types';

export const languageStorageKey = 'quorvane:lang';

/** The stored choice; anything but exactly "en", and any storage failure, means Chinese. */
export function readStoredLanguage(): Lang {
  try {
    return globalThis.localStorage.getItem(languageStorageKey) === 'en' ? 'en' : 'zh';
  } catch {
    return 'zh';
  }
}

/** Stores the choice; a refused write is ignored, the language still applies for this session. */
export function storeLanguage(lang: Lang): void {
  try {
    globalThis.localStorage.setItem(languageStorageKey, lang);
  } catch {
    // Storage full, disabled or unavailable.
  }
}
