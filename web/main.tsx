import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { LanguageProvider } from './i18n/LanguageProvider';
import { WorkbenchApp } from './workbench/WorkbenchApp';
import { processBatch } from './pipeline/process-batch';
import { runBatch } from './pipeline/run-batch';
import { runStitch } from './pipeline/run-stitch';
import { convertHeicFile } from './pipeline/heic';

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

// Held until the workbench calls them itself, so that the build emits the worker
// script and the HEIC module under their fixed names.
Object.assign(globalThis, { velmoraPipeline: { processBatch, runBatch, runStitch, convertHeicFile } });
