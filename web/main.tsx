import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { LanguageProvider } from './i18n/LanguageProvider';
import { WorkbenchApp } from './workbench/WorkbenchApp';

// The HEIC converter's worker also evaluates this chunk (the bundler keeps shared helpers
// here), and a worker has no document to render into.
const root = typeof document === 'undefined' ? null : document.getElementById('root');
if (root !== null) {
  createRoot(root).render(
    <StrictMode>
      <LanguageProvider>
        <WorkbenchApp />
      </LanguageProvider>
    </StrictMode>,
  );
}
