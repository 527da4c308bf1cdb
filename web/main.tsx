import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { LanguageProvider } from './i18n/LanguageProvider';
import { WorkbenchApp } from './workbench/WorkbenchApp';
import { loadHeicConverter } from './pipeline/heic-loader';
import { spawnPipelineWorker } from './pipeline/spawn-worker';

const root = document.getElementById('root');
if (root !== null) {
  createRoot(root).render(
    <StrictMode>
      <LanguageProvider>
        <WorkbenchApp />
      </LanguageProvider>
    </StrictMode>,
  );
}

// Held until the workbench's run job calls them, so that the build emits the
// worker script and the HEIC module under their fixed names.
Object.assign(globalThis, { velmoraPipeline: { spawnPipelineWorker, loadHeicConverter } });
