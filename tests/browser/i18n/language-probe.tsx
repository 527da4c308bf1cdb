// A tiny tree under the language provider that the test drives through real clicks.
import { useEffect, useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { Root } from 'react-dom/client';
import { LanguageProvider } from '../../../web/i18n/LanguageProvider';
import { useLanguage } from '../../../web/i18n/use-language';
import { useTranslator } from '../../../web/i18n/use-translator';

let root: Root | undefined;
let translatorsSeen = 0;

function Probe() {
  const { lang, setLang } = useLanguage();
  const t = useTranslator();
  const [renders, setRenders] = useState(0);
  // Made once, at mount, in the language of that moment, and kept as text.
  const [madeEarlier] = useState(() => t('error.heic'));
  useEffect(() => {
    translatorsSeen += 1;
  }, [t]);
  return (
    <div>
      <span id="lang">{lang}</span>
      <span id="title">{t('results.title', { ok: 3, fail: '' })}</span>
      <span id="remove">{t('file.remove', { name: '<b>x</b>' })}</span>
      <span id="kept">{madeEarlier}</span>
      <button id="zh" onClick={() => setLang('zh')}>中文</button>
      <button id="en" onClick={() => setLang('en')}>EN</button>
      <button id="rerender" onClick={() => setRenders(renders + 1)}>{renders}</button>
    </div>
  );
}

export function mount({ provider }: { provider: boolean }) {
  const element = document.createElement('div');
  element.id = 'probe';
  document.body.append(element);
  root = createRoot(element);
  flushSync(() => root?.render(provider ? <LanguageProvider><Probe /></LanguageProvider> : <Probe />));
}

export function read() {
  const text = (id: string) => document.getElementById(id)?.textContent;
  return {
    lang: text('lang'),
    title: text('title'),
    remove: text('remove'),
    markupElements: document.querySelectorAll('#probe b').length,
    kept: text('kept'),
    stored: localStorage.getItem('quorvane:lang'),
    translatorsSeen,
  };
}
