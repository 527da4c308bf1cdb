import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness, reactPackages } from '../harness.mjs';

let harness;
before(async () => {
  harness = await openHarness({ prebundle: reactPackages });
});
after(() => harness.close());

/**
 * Reloads the page, puts `stored` under the language key (removes it for null, keeps
 * what is there when absent), applies
 * `breakStorage` ("read" or "write") and mounts the probe, whose modules load only then.
 */
async function start({ stored, breakStorage = null, provider = true } = {}) {
  await harness.page.reload();
  await harness.page.evaluate(
    async ({ stored, breakStorage, provider }) => {
      if (stored === null) localStorage.removeItem('quorvane:lang');
      else if (stored !== undefined) localStorage.setItem('quorvane:lang', stored);
      const refuse = () => {
        throw new DOMException('refused', 'SecurityError');
      };
      if (breakStorage === 'read') Storage.prototype.getItem = refuse;
      if (breakStorage === 'write') Storage.prototype.setItem = refuse;
      const probe = await import('/tests/browser/i18n/language-probe.tsx');
      probe.mount({ provider });
    },
    { stored, breakStorage, provider },
  );
}

// A click's update is flushed before the next evaluate reaches the page.
const read = () => harness.page.evaluate(async () => (await import('/tests/browser/i18n/language-probe.tsx')).read());
const documentLang = () => harness.page.evaluate(() => document.documentElement.lang);
const readStored = () => harness.page.evaluate(() => localStorage.getItem('quorvane:lang'));

describe('LanguageProvider', () => {
  const starts = [
    ['nothing stored', null, 'zh', 'zh-CN'],
    ['"en" stored', 'en', 'en', 'en'],
    ['"zh-CN" stored', 'zh-CN', 'zh', 'zh-CN'],
  ];
  for (const [title, stored, lang, declared] of starts) {
    it(`starts in ${lang} with ${title}, and the document says ${declared}`, async () => {
      await start({ stored });
      assert.equal((await read()).lang, lang);
      assert.equal(await documentLang(), declared);
    });
  }

  it('switches every text at once, stores the choice and renews the translator only on a change', async () => {
    await start({ stored: null });
    const before = await read();
    assert.deepEqual(
      { lang: before.lang, title: before.title, kept: before.kept, translatorsSeen: before.translatorsSeen },
      { lang: 'zh', title: '处理结果(3 张成功)', kept: 'HEIC 解码失败,请改用 JPG/PNG', translatorsSeen: 1 },
    );
    await harness.page.click('#rerender');
    assert.equal((await read()).translatorsSeen, 1);

    await harness.page.click('#en');
    const after = await read();
    assert.equal(after.lang, 'en');
    assert.equal(await documentLang(), 'en');
    assert.equal(after.title, 'Results (3 ok)');
    assert.equal(after.remove, 'Remove <b>x</b>');
    assert.equal(after.markupElements, 0);
    assert.equal(after.stored, 'en');
    assert.equal(after.translatorsSeen, 2);
    // A text made earlier keeps the language it was made in.
    assert.equal(after.kept, 'HEIC 解码失败,请改用 JPG/PNG');

    await harness.page.click('#en');
    assert.equal((await read()).translatorsSeen, 2);

    await harness.page.click('#zh');
    assert.equal(await documentLang(), 'zh-CN');
  });

  it('opens in the last chosen language after a restart', async () => {
    await start({ stored: 'zh' });
    await harness.page.click('#en');
    await start();
    assert.equal((await read()).lang, 'en');
  });

  it('starts in Chinese when storage cannot be read', async () => {
    await start({ stored: 'en', breakStorage: 'read' });
    assert.equal(await harness.page.textContent('#lang'), 'zh');
  });

  it('applies a language whose write storage refused, and keeps the stored one', async () => {
    await start({ stored: 'zh', breakStorage: 'write' });
    await harness.page.click('#en');
    assert.equal(await harness.page.textContent('#title'), 'Results (3 ok)');
    assert.equal(await readStored(), 'zh');
  });

  it('outside a provider carries the language stored at page load and a switch that does nothing', async () => {
    await start({ stored: 'en', provider: false });
    await harness.page.click('#zh');
    assert.equal(await harness.page.textContent('#lang'), 'en');
    assert.equal(await readStored(), 'en');
  });
});
