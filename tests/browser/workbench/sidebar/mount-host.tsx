// One fresh #host element per mount, under the language provider; the previous tree is unmounted.
import type { ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { Root } from 'react-dom/client';
import { LanguageProvider } from '../../../../web/i18n/LanguageProvider';

let root: Root | undefined;

export function mountHost(tree: ReactNode) {
  root?.unmount();
  document.getElementById('host')?.remove();
  const element = document.createElement('div');
  element.id = 'host';
  document.body.append(element);
  root = createRoot(element);
  flushSync(() => root?.render(<LanguageProvider>{tree}</LanguageProvider>));
}
