import { useMemo } from 'react';
import { makeTranslator } from './translate';
import type { Translator } from './types';
import { useLanguage } from './use-language';

/** The same function while the language stays, a new one after each change, so memoised views renew. */
export function useTranslator(): Translator {
  const { lang } = useLanguage();
  return useMemo(() => makeTranslator(lang), [lang]);
}
