import { converterLimit } from './capabilities';
import { sharedPixelBudget } from './pixel-budget';

/** Turns a HEIC or HEIF photo into an encoded PNG, through the converter module. */
export type HeicConverter = (file: Blob) => Promise<Blob>;

/** Empty until the converter module has been loaded once; then kept for the page's life. */
export let heicConverter: HeicConverter | undefined;

const HEIC_ENDING = /\.hei[cf]$/i;
const HEIC_TYPES: readonly string[] = ['image/heic', 'image/heif'];

export function isHeicFile(file: { readonly name: string; readonly type: string }): boolean {
  return HEIC_ENDING.test(file.name) || HEIC_TYPES.includes(file.type);
}

/** The name a HEIC file's PNG conversion takes, and so the `sourceName` of its result. */
export function heicPngName(name: string): string {
  return name.replace(HEIC_ENDING, '.png');
}

async function loadConverter(): Promise<HeicConverter> {
  const { heicToPng } = await import('./heic-converter');
  // One conversion a processor, within the page's pixel budget.
  return (file) => heicToPng(file, { workers: converterLimit(), budget: sharedPixelBudget() });
}

export async function convertHeicFile(file: File): Promise<File> {
  // A failed load leaves the holder empty, so the next conversion tries again.
  heicConverter ??= await loadConverter();
  const png = await heicConverter(file);
  return new File([png], heicPngName(file.name), { type: 'image/png', lastModified: Date.now() });
}
