import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openSidebarHarness } from './panel-harness.mjs';

let harness;
let page;
before(async () => {
  harness = await openSidebarHarness();
  page = harness.page;
});
after(() => harness.close());

// The keys these panels and the sidebar show; "stitch.errorName" belongs to the results.
const ownKey = (key) =>
  /^(mode|tab|run|export|resize|rename|transform|adjust|watermark|wm)\./.test(key) ||
  (key.startsWith('stitch.') && key !== 'stitch.errorName') ||
  key === 'sidebar.selectFirst' ||
  key === 'sidebar.singleModeHint';
// Texts outside the tables: format names, rotation steps, shown values, the mode switch's label.
const fixedText = /^(WebP|JPG|PNG|-?\d+(\.\d+)?(%|px|°)?|workbench mode|处理参数)$/;

/** Every text node, placeholder and accessibility label of the sidebar in each visited state. */
async function visitEveryState(lang) {
  await harness.mount({ fileCount: 2 }, lang);
  const seen = new Set();
  const collect = async () => {
    const texts = await page.evaluate(() => {
      const host = document.getElementById('host');
      const walker = document.createTreeWalker(host, NodeFilter.SHOW_TEXT);
      const found = [];
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) found.push(node.textContent.trim());
      host.querySelectorAll('[placeholder]').forEach((e) => found.push(e.getAttribute('placeholder')));
      host.querySelectorAll('[aria-label]').forEach((e) => found.push(e.getAttribute('aria-label')));
      return found.filter((text) => text !== '');
    });
    texts.forEach((text) => seen.add(text));
  };
  const set = (outside) => harness.set(outside);
  const tab = (index) => page.locator('.tabs [role="tab"]').nth(index).click();

  await collect();
  await page.selectOption('#resize', 'custom');
  for (const mode of ['sequence', 'prefix', 'suffix']) {
    await page.selectOption('#rename', mode);
    await collect();
  }
  await set({ stitching: true, disabled: true, progress: { done: 1, total: 2, currentName: 'x' } });
  await collect();
  for (const index of [1, 2, 3]) {
    await tab(index);
    await collect();
  }
  for (const kind of [1, 2]) {
    await page.locator('.panel .seg-col button').nth(kind).click();
    await collect();
  }
  await page.locator('.mode-switch button').nth(1).click();
  await collect();
  return seen;
}

describe('sidebar texts', () => {
  for (const lang of ['zh', 'en']) {
    it(`every label, button and hint in ${lang} comes from the ${lang} table`, async () => {
      const tables = await page.evaluate(async () => (await import('/web/i18n/string-tables.ts')).stringTables);
      const table = tables[lang];
      const fill = (text) => text.replace('{n}', '2').replace('{done}', '1').replace('{total}', '2');
      const expected = new Map(Object.entries(table).filter(([key]) => ownKey(key)).map(([key, text]) => [fill(text), key]));
      const seen = await visitEveryState(lang);
      const custom = `${table['resize.custom']} (px)`;
      const strays = [...seen].filter((text) => !expected.has(text) && text !== custom && !fixedText.test(text));
      assert.deepEqual(strays, []);
      const missing = [...expected].filter(([text]) => !seen.has(text)).map(([, key]) => key);
      assert.deepEqual(missing, []);
      assert.deepEqual(harness.pageErrors.splice(0), []);
    });
  }

  it('the two tables differ wherever a text is not the same on purpose', async () => {
    const tables = await page.evaluate(async () => (await import('/web/i18n/string-tables.ts')).stringTables);
    const same = Object.keys(tables.zh).filter((key) => ownKey(key) && tables.zh[key] === tables.en[key]);
    assert.deepEqual(same.sort(), ['rename.prefixPlaceholder', 'resize.p50', 'resize.p75']);
  });
});
