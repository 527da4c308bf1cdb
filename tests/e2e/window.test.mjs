import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freshHome, launch, windowGeometry, windowName, sizeHints, windowsNamed } from './shell.mjs';

test('the one window: title, size, limits, and exit code 0 on close', async () => {
  const home = freshHome();
  try {
    const app = await launch(home);
    assert.ok(app.windowId, 'a window named "Velmora"');
    assert.equal(windowName(app.windowId), 'Velmora');
    assert.deepEqual(windowGeometry(app.windowId), { width: 1100, height: 780 });
    const hints = sizeHints(app.windowId);
    assert.match(hints, /program specified minimum size: 860 by 600/);
    assert.doesNotMatch(hints, /maximum size/);
    assert.equal(await app.page.evaluate(() => location.href), 'velmora://localhost/index.html');

    const exit = await app.close();
    assert.equal(exit.code, 0, exit.stderr);
    assert.deepEqual(windowsNamed('Velmora'), []);
  } finally {
    home.remove();
  }
});
