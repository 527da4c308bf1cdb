// A realistic worst case for local storage: 200 recipes, each with a 200 KB logo.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { openHarness } from '../harness.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

it('200 recipes with 200 KB logos: saves until storage refuses, then each save fails and the stored list stays whole', async () => {
  const out = await harness.page.evaluate(async () => {
    const store = await import('/web/recipes/recipe-store.ts');
    const { makePng } = await import('/tests/browser/page-tools.ts');
    localStorage.clear();
    // Noise does not compress, so the PNG stays about as large as its pixels.
    let seed = 7;
    const noise = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 24;
    const logo = await makePng('logo.png', 256, 232, () => [noise(), noise(), noise(), 255]);
    const outcomes = [];
    let storedBefore = localStorage.getItem(store.recipesStorageKey);
    let intactAfterRefusal = true;
    const started = performance.now();
    for (let i = 0; i < 200; i++) {
      const options = { output: { format: 'image/webp' }, watermark: { kind: 'image', layout: 'tile', image: logo, scale: 0.2 } };
      try {
        const list = await store.saveRecipe(`recipe ${i}`, options);
        outcomes.push(list.length === i + 1 ? 'saved' : `saved with ${list.length}`);
      } catch (error) {
        outcomes.push(error.name);
        if (localStorage.getItem(store.recipesStorageKey) !== storedBefore) intactAfterRefusal = false;
      }
      storedBefore = localStorage.getItem(store.recipesStorageKey);
    }
    const loaded = store.loadRecipes();
    const last = store.recipeToOptions(loaded.at(-1));
    const logoBytes = new Uint8Array(await logo.arrayBuffer());
    const lastBytes = new Uint8Array(await last.watermark.image.arrayBuffer());
    return {
      logoSize: logo.size,
      seconds: Math.round((performance.now() - started) / 1000),
      saved: outcomes.filter((o) => o === 'saved').length,
      firstRefusal: outcomes.findIndex((o) => o !== 'saved'),
      refusals: [...new Set(outcomes.filter((o) => o !== 'saved'))],
      intactAfterRefusal,
      storedLength: storedBefore.length,
      loadedNames: loaded.map((r) => r.name),
      lastLogoSame: lastBytes.length === logoBytes.length && lastBytes.every((b, i) => b === logoBytes[i]),
      lastLogoType: last.watermark.image.type,
    };
  });
  assert.ok(out.logoSize > 190_000 && out.logoSize < 240_000, `a logo of ${out.logoSize} bytes`);
  // Every save before the first refusal succeeded, and every one after it was refused.
  assert.ok(out.firstRefusal > 0, 'some recipes fit');
  assert.equal(out.saved, out.firstRefusal);
  assert.deepEqual(out.refusals, ['QuotaExceededError']);
  assert.equal(out.intactAfterRefusal, true, 'a refused save leaves the stored text as it was');
  assert.deepEqual(out.loadedNames, Array.from({ length: out.saved }, (_, i) => `recipe ${i}`));
  assert.equal(out.lastLogoSame, true);
  assert.equal(out.lastLogoType, 'image/png');
  console.log(`headless Chromium: ${out.saved} of 200 recipes fit (stored text ${out.storedLength} characters, logo ${out.logoSize} bytes, ${out.seconds} s)`);
});
