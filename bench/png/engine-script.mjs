// The engine's decode and output encode, bundled as one classic script for the real program's page.
export { decodeImage } from '../../web/engine/decode';
export { encodeOutput } from '../../web/engine/encode';
export { normalizeOutputSpec } from '../../web/engine/output-spec';
export { applyTransform } from '../../web/engine/transform';
