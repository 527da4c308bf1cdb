import { stringTables } from './string-tables';
import type { Lang, StringTables, TextParams, Translator } from './types';

// Own properties only, so that a key such as "toString" is not found on the prototype.
function ownText(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}

/** The text of `key` in `lang`, else in Chinese, else the key itself. */
export function textIn(tables: StringTables, lang: Lang, key: string): string {
  return ownText(tables[lang], key) ?? ownText(tables.zh, key) ?? key;
}

function paramText(value: string | number): string {
  // Plain digits even where String() would switch to exponent notation.
  return typeof value === 'number' && Number.isInteger(value) && Math.abs(value) >= 1e21 ? BigInt(value).toString() : String(value);
}

/** Fills "{name}" placeholders in the order the parameters are listed; unknown ones stay as written. */
export function fillPlaceholders(text: string, params?: TextParams): string {
  if (params === undefined) return text;
  // split/join inserts each value literally: no "$&"-style replacement patterns.
  return Object.entries(params).reduce((filled, [name, value]) => filled.split(`{${name}}`).join(paramText(value)), text);
}

export function lookUpText(lang: Lang, key: string, params?: TextParams): string {
  return fillPlaceholders(textIn(stringTables, lang, key), params);
}

export function makeTranslator(lang: Lang): Translator {
  return (key, params) => lookUpText(lang, key, params);
}
