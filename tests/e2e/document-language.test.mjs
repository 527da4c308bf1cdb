// The document declares the language the page is in, for screen readers and the engine's own
// choices: it follows the language buttons and the choice kept over a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freshHome, launch } from './shell.mjs';
import { clickOn } from './pointer.mjs';

test('the document declares the chosen language, also after a restart', { timeout: 120_000 }, async () => {
  const home = freshHome();
  const declared = (page) => page.evaluate(() => document.documentElement.lang);
  try {
    const first = await launch(home);
    await first.page.waitForFunction(() => document.querySelector('.lang-switch') !== null);
    assert.equal(await declared(first.page), 'zh-CN');
    await clickOn(first.page, '.lang-switch button', 'EN');
    assert.equal(await declared(first.page), 'en');
    await clickOn(first.page, '.lang-switch button', '中文');
    assert.equal(await declared(first.page), 'zh-CN');
    await clickOn(first.page, '.lang-switch button', 'EN');
    assert.equal((await first.close()).code, 0);

    const second = await launch(home);
    await second.page.waitForFunction(() => document.querySelector('.lang-switch') !== null);
    assert.equal(await declared(second.page), 'en');
    assert.equal((await second.close()).code, 0);
  } finally {
    home.remove();
  }
});
