import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { withDescendants } from '../../bench/process-memory.mjs';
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

    // The page stays on its own origin and opens no windows; zoom keys do nothing.
    await app.page.evaluate(() => {
      // A scheme outside the opener's scope, so no system browser is started by the test.
      const link = Object.assign(document.createElement('a'), { href: 'ftp://example.invalid/', target: '_blank' });
      document.body.append(link);
      link.click();
      link.remove();
      location.assign('https://example.invalid/elsewhere');
    });
    execFileSync('xdotool', ['windowfocus', '--sync', app.windowId]);
    for (const key of ['ctrl+plus', 'ctrl+equal', 'ctrl+minus']) execFileSync('xdotool', ['key', key]);
    await app.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
    assert.equal(await app.page.evaluate(() => location.href), 'velmora://localhost/index.html');
    assert.equal(await app.page.evaluate(() => window.devicePixelRatio), 1);
    assert.equal(app.browser.contexts().flatMap((c) => c.pages()).length, 1);

    const exit = await app.close();
    assert.equal(exit.code, 0, exit.stderr);
    assert.deepEqual(windowsNamed('Velmora'), []);
  } finally {
    home.remove();
  }
});

/** The engine's processes below the program: what their environment asks of malloc, and how many mappings it advised as huge pages. */
function engineProcesses(app) {
  return withDescendants([app.child.pid])
    .filter((pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('QtWebEngineProcess'))
    .map((pid) => ({
      // Raw: glibc splits the variable in place while it reads it.
      asksHugePages: readFileSync(`/proc/${pid}/environ`, 'utf8').includes('glibc.malloc.hugetlb=1'),
      hugeMappings: readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n').filter((line) => /^VmFlags:.* hg\b/.test(line)).length,
    }));
}

// Malloc advises huge pages only where the kernel gives them on advice; under "always" it needs not.
const thpOnAdvice = (() => {
  try {
    return readFileSync('/sys/kernel/mm/transparent_hugepage/enabled', 'utf8').includes('[madvise]');
  } catch {
    return false;
  }
})();

test("the engine's processes get huge pages from malloc, unless the user's own allocator settings say otherwise", async () => {
  for (const [env, expectHuge] of [
    [{}, true],
    [{ GLIBC_TUNABLES: 'glibc.malloc.hugetlb=0' }, false],
  ]) {
    const home = freshHome();
    const app = await launch(home, { env });
    try {
      const processes = engineProcesses(app);
      assert.ok(processes.length > 0, 'engine processes below the program');
      const seen = JSON.stringify({ env, processes });
      assert.ok(processes.every((p) => p.asksHugePages === expectHuge), seen);
      if (thpOnAdvice) assert.ok(processes.every((p) => p.hugeMappings > 0 === expectHuge), seen);
    } finally {
      assert.equal((await app.close()).code, 0);
      home.remove();
    }
  }
});
