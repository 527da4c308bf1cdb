import { use } from 'react';
import { LanguageContext } from './language-context';
import type { LanguageContextValue } from './types';

export function useLanguage(): LanguageContextValue {
  return use(LanguageContext);
}
