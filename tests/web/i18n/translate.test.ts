import { describe, expect, it } from 'vitest';
import { fillPlaceholders, lookUpText, makeTranslator, textIn } from '../../../web/i18n/translate';
import type { Lang, TextParams } from '../../../web/i18n/types';

describe('lookUpText', () => {
  const cases: [string, Lang, string, TextParams | undefined, string][] = [
    ['ok with an empty fail, Chinese', 'zh', 'results.title', { ok: 3, fail: '' }, '处理结果(3 张成功)'],
    ['ok with an empty fail, English', 'en', 'results.title', { ok: 3, fail: '' }, 'Results (3 ok)'],
    ['a text built from another', 'en', 'results.title', { ok: 1, fail: lookUpText('en', 'results.failPart', { n: 2 }) }, 'Results (1 ok, 2 failed)'],
    ['no parameters leave the placeholder', 'zh', 'run.start', undefined, '⚡ 开始处理({n} 张)'],
    ['a missing parameter stays as written', 'en', 'run.processing', { done: 0 }, 'Processing 0/{total}…'],
    ['a parameter without placeholder is ignored', 'en', 'native.savedTo', { path: '/tmp', n: 5 }, 'Saved to /tmp'],
    ['a text without placeholders', 'zh', 'error.heic', { n: 1 }, 'HEIC 解码失败,请改用 JPG/PNG'],
    ['a key in neither table is the key itself', 'en', 'results.nothing', { n: 1 }, 'results.nothing'],
    ['a prototype name is not a key', 'zh', 'toString', undefined, 'toString'],
    ['replacement patterns are inserted literally', 'en', 'native.savedTo', { path: "C:\\$&$1$$'&{x}" }, "Saved to C:\\$&$1$$'&{x}"],
    ['markup is inserted as plain text', 'zh', 'file.remove', { name: '<b>a&amp;b</b>.png' }, '移除 <b>a&amp;b</b>.png'],
    ['a later parameter fills what an earlier value brought in', 'zh', 'results.title', { ok: '{fail}', fail: '!' }, '处理结果(! 张成功!)'],
    ['an earlier parameter is not filled again', 'zh', 'results.title', { ok: 7, fail: '{ok}' }, '处理结果(7 张成功{ok})'],
    ['zero and negative numbers', 'en', 'canvas.metaLive', { w: 0, h: -4 }, 'Live 0×-4'],
    ['a huge whole number in plain digits', 'en', 'run.start', { n: 1e21 }, '⚡ Process (1000000000000000000000)'],
  ];
  it.each(cases)('%s', (_title, lang, key, params, expected) => expect(lookUpText(lang, key, params)).toBe(expected));
});

describe('textIn', () => {
  const tables = { zh: { 'a.one': '一', 'a.two': '二' }, en: { 'a.one': 'one' } };
  it.each([
    ['en', 'a.one', 'one'],
    ['en', 'a.two', '二'],
    ['zh', 'a.three', 'a.three'],
    ['en', 'hasOwnProperty', 'hasOwnProperty'],
  ] as const)('%s %s = %s', (lang, key, text) => expect(textIn(tables, lang, key)).toBe(text));
});

describe('fillPlaceholders', () => {
  it('fills every occurrence of a placeholder', () => {
    expect(fillPlaceholders('{n}, {n} and {m}', { n: 2 })).toBe('2, 2 and {m}');
  });
});

describe('makeTranslator', () => {
  it('looks up in its own language', () => {
    expect(makeTranslator('en')('edit.chipMosaic', { n: 4 })).toBe('4 mosaic ✕');
    expect(makeTranslator('zh')('edit.chipMosaic', { n: 4 })).toBe('已打码 4 块 ✕');
  });
});
