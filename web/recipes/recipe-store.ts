// Recipes: named copies of the batch options in local storage, one JSON list, most
// recently saved last. The store keeps nothing between calls; every change re-reads the list.
import type { ProcessOptions } from '../engine/types';
import { blobToDataUrl } from '../bridge/data-url';
import type { Recipe, StorageRefusal, StoredOptions } from './recipe-types';
import { parseRecipeList } from './stored-options';

export const recipesStorageKey = 'quorvane:recipes';

const LOGO_UNREADABLE = '读取水印图片失败';
const DEFAULT_DATA_URL_TYPE = 'image/png';

/** The stored list; empty when nothing is stored, the text is no JSON, or storage cannot be read. */
export function loadRecipes(): Recipe[] {
  try {
    const stored = globalThis.localStorage.getItem(recipesStorageKey);
    return stored === null ? [] : parseRecipeList(JSON.parse(stored));
  } catch {
    return [];
  }
}

/** Throws storage's own DOMException when it refuses the write (full, disabled); the stored value stays as it was. */
function storeRecipes(recipes: readonly Recipe[]): void {
  globalThis.localStorage.setItem(recipesStorageKey, JSON.stringify(recipes));
}

/** Why a failed save or delete was refused by storage; null when it failed before the write (an unreadable logo). */
export function storageRefusal(error: unknown): StorageRefusal | null {
  if (!(error instanceof DOMException)) return null;
  return error.name === 'QuotaExceededError' ? 'full' : 'refused';
}

function recipeId(now: number): string {
  return `${now}-${Math.random().toString(36).slice(2, 8)}`;
}

export async function readImageAsDataUrl(blob: Blob): Promise<string> {
  try {
    return await blobToDataUrl(blob);
  } catch {
    throw new Error(LOGO_UNREADABLE);
  }
}

/** The decoded bytes of a base64 data URL, typed by its media type ("image/png" without one). */
export function dataUrlToBlob(dataUrl: string): Blob {
  const [head = '', data = ''] = dataUrl.split(',');
  const type = /data:([^;]+)/.exec(head)?.[1] ?? DEFAULT_DATA_URL_TYPE;
  const binary = atob(data);
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return new Blob([bytes], { type });
}

/** The options as stored: an image watermark's logo becomes a data URL; all else stays. */
export async function serializeRecipeOptions(options: ProcessOptions): Promise<StoredOptions> {
  const { watermark, ...rest } = options;
  if (watermark === undefined) return rest;
  const { image, ...mark } = watermark;
  // An image watermark with no logo chosen yet is stored without one.
  if (mark.kind !== 'image' || image === undefined || image === null || image.size === 0) return { ...rest, watermark: mark };
  return { ...rest, watermark: { ...mark, imageDataUrl: await readImageAsDataUrl(image) } };
}

/** Options from their stored form; throws when a stored logo cannot be decoded. */
export function deserializeRecipeOptions(stored: StoredOptions): ProcessOptions {
  const { watermark, ...rest } = stored;
  if (watermark === undefined) return rest;
  const { imageDataUrl, ...mark } = watermark;
  if (mark.kind !== 'image' || imageDataUrl === undefined) return { ...rest, watermark: mark };
  return { ...rest, watermark: { ...mark, image: dataUrlToBlob(imageDataUrl) } };
}

export function recipeToOptions(recipe: Recipe): ProcessOptions {
  return deserializeRecipeOptions(recipe.options);
}

/** Stores `options` under the trimmed name, replacing a recipe of that name, and returns the new list. */
export async function saveRecipe(name: string, options: ProcessOptions): Promise<Recipe[]> {
  const trimmed = name.trim();
  if (trimmed === '') throw new Error('empty recipe name');
  const stored = await serializeRecipeOptions(options);
  const now = Date.now();
  const recipe: Recipe = { id: recipeId(now), name: trimmed, savedAt: now, options: stored };
  const recipes = [...loadRecipes().filter((r) => r.name !== trimmed), recipe];
  storeRecipes(recipes);
  return recipes;
}

/** Removes the recipes of that name and returns the new list; a refused write throws. */
export function deleteRecipe(name: string): Recipe[] {
  const recipes = loadRecipes().filter((r) => r.name !== name);
  storeRecipes(recipes);
  return recipes;
}
