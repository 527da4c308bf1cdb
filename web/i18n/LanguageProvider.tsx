import { useCallback, useLayoutEffect, useMemo, useState } from 'react';
import type { ReactNode } from 'react';
import { LanguageContext } from './language-context';
import { readStoredLanguage, storeLanguage } from './language-storage';
import type { Lang, LanguageContextValue } from './types';

const documentLanguage: Readonly<Record<Lang, string>> = { zh: 'zh-CN', en: 'en' };

export function LanguageProvider({ children }: { children?: ReactNode }) {
  const [lang, setCurrent] = useState<Lang>(readStoredLanguage);
  const setLang = useCallback((next: Lang) => {
    // Written before the state changes, so a restart opens in the last choice.
    storeLanguage(next);
    setCurrent(next);
  }, []);
  // The document says which language it is in, for screen readers and the engine's own choices.
  useLayoutEffect(() => {
    document.documentElement.lang = documentLanguage[lang];
  }, [lang]);
  const value = useMemo<LanguageContextValue>(() => ({ lang, setLang }), [lang, setLang]);
  return <LanguageContext value={value}>{children}</LanguageContext>;
}
