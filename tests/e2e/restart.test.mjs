import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, invokeKeyOf, launch } from './shell.mjs';

test('each launch has a fresh key, and local storage survives a restart', async () => {
  const home = freshHome();
  try {
    const first = await launch(home);
    const firstKey = await invokeKeyOf(first.page);
    await first.page.evaluate(() => localStorage.setItem('quorvane:language', 'en'));
    assert.equal((await first.close()).code, 0);

    const second = await launch(home);
    const secondKey = await invokeKeyOf(second.page);
    const stored = await second.page.evaluate(() => localStorage.getItem('quorvane:language'));
    assert.equal((await second.close()).code, 0);

    const z85 = /^[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}$/;
    assert.match(firstKey, z85);
    assert.match(secondKey, z85);
    assert.notEqual(firstKey, secondKey);
    assert.equal(stored, 'en');
    assert.ok(existsSync(join(home.dataHome, 'com.quorvane.app', 'EBWebView', 'Local Storage')));
  } finally {
    home.remove();
  }
});
