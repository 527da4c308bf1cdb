import { createContext } from 'react';
import { readStoredLanguage } from './language-storage';
import type { LanguageContextValue } from './types';

// Only seen outside a provider; the page always mounts one.
export const LanguageContext = createContext<LanguageContextValue>({
  lang: readStoredLanguage(),
  setLang: () => {},
});
