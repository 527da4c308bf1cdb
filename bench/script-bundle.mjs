// A module of the page's source bundled as one classic script, so a bench can run the page's own
// code in the real program's page (which can load no module of ours but its built ones).
import { build } from 'vite';
import { join } from 'node:path';
import { repoRoot } from '../tests/browser/harness.mjs';

/** Script text of `entry` (a path from the repository's root); its exports go on `globalThis[name]`. */
export async function bundledScript(entry, name) {
  const [out] = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      target: 'chrome102',
      lib: { entry: join(repoRoot, entry), formats: ['iife'], name },
    },
  });
  return out.output[0].code;
}
