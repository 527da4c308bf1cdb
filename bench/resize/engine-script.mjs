// The engine's resize module bundled as a classic script, so a bench can run the engine's own
// route in the real program's page (which can load no module of ours but its built ones).
import { build } from 'vite';
import { join } from 'node:path';
import { repoRoot } from '../../tests/browser/harness.mjs';

/** Script text that defines `globalThis.velmoraScale` (the exports of web/engine/scale.ts). */
export async function engineScaleScript() {
  const [out] = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      target: 'chrome102',
      lib: { entry: join(repoRoot, 'web/engine/scale.ts'), formats: ['iife'], name: 'velmoraScale' },
    },
  });
  return out.output[0].code;
}
