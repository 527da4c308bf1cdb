import type { TextKey } from './zh-strings';

export type Lang = 'zh' | 'en';

/** Placeholder name to its value; listed order is the order of substitution. */
export type TextParams = Readonly<Record<string, string | number>>;

export type StringTables = Readonly<Record<Lang, Readonly<Record<string, string>>>>;

export type Translator = (key: TextKey, params?: TextParams) => string;

export interface LanguageContextValue {
  lang: Lang;
  setLang: (lang: Lang) => void;
}
