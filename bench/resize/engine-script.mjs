// The engine's resize module bundled as a classic script, so a bench can run the engine's own
// route in the real program's page.
import { bundledScript } from '../script-bundle.mjs';

/** Script text that defines `globalThis.velmoraScale` (the exports of web/engine/scale.ts). */
export function engineScaleScript() {
  return bundledScript('web/engine/scale.ts', 'velmoraScale');
}
