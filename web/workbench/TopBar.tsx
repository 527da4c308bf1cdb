import { memo } from 'react';
import { useLanguage } from '../i18n/use-language';
import { useTranslator } from '../i18n/use-translator';
import type { Lang } from '../i18n/types';

// The language buttons' texts are fixed: each names its language in that language.
const LANGUAGES: readonly { lang: Lang; label: string }[] = [
  { lang: 'zh', label: '中文' },
  { lang: 'en', label: 'EN' },
];

// It has no inputs: only a change of language renders it again.
export const TopBar = memo(function TopBar() {
  const t = useTranslator();
  const { lang, setLang } = useLanguage();
  const name = t('app.name');
  return (
    <header className="topbar">
      <div className="brand">
        <span className="brand-mark">{Array.from(name)[0]}</span>
        <div>
          <h1>{name}</h1>
          <p>{t('app.tagline')}</p>
        </div>
      </div>
      <div className="lang-switch" role="group" aria-label="Language">
        {LANGUAGES.map((entry) => (
          <button
            key={entry.lang}
            type="button"
            className={entry.lang === lang ? 'active' : undefined}
            onClick={() => setLang(entry.lang)}
          >
            {entry.label}
          </button>
        ))}
      </div>
    </header>
  );
});
