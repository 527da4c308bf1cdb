import { useCallback, useMemo, useState } from 'react';
import type { ReactNode } from 'react';
import { LanguageContext } from './language-context';
import { readStoredLanguage, storeLanguage } from './language-storage';
import type { Lang, LanguageContextValue } from './types';

export function LanguageProvider({ children }: { children?: ReactNode }) {
  const [lang, setCurrent] = useState<Lang>(readStoredLanguage);
  const setLang = useCallback((next: Lang) => {
    // Written before the state changes, so a restart opens in the last choice.
    storeLanguage(next);
    setCurrent(next);
  }, []);
  const value = useMemo<LanguageContextValue>(() => ({ lang, setLang }), [lang, setLang]);
  return <LanguageContext value={value}>{children}</LanguageContext>;
}
