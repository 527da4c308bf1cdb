import { enStrings } from './en-strings';
import type { Lang } from './types';
import { zhStrings } from './zh-strings';
import type { TextKey } from './zh-strings';

export const stringTables: Readonly<Record<Lang, Readonly<Record<TextKey, string>>>> = {
  zh: zhStrings,
  en: enStrings,
};
