import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';

// The key lives only inside the injected bridge script; read it from that script's source.
async function invokeKeyOf(page) {
  const session = await page.context().newCDPSession(page);
  const scripts = [];
  session.on('Debugger.scriptParsed', (event) => scripts.push(event.scriptId));
  await session.send('Debugger.enable');
  for (const scriptId of scripts) {
    const { scriptSource } = await session.send('Debugger.getScriptSource', { scriptId });
    const match = /const key = "((?:[^"\\]|\\.){20})";/.exec(scriptSource);
    if (match) return JSON.parse(`"${match[1]}"`);
  }
  return null;
}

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
