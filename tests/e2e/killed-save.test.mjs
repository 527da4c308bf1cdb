// A save killed halfway (kill -9) in the real program, and the next launch's save into the same
// folder: the killed save's hidden part file goes, every other file stays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, watch, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { answerFolderDialog, savedTo } from './native.mjs';
import { clickOn } from './pointer.mjs';

const PART = /^\.velmora-[0-9a-f]{8}\.part$/;

/** Starts a save of `bytes` zero bytes to `path` through the bridge; kills the program once its part file is there. */
async function killDuringSave(app, folder, bytes) {
  const created = new Promise((resolve) => {
    const watcher = watch(folder, (_event, name) => {
      if (!PART.test(name ?? '')) return;
      process.kill(app.child.pid, 'SIGKILL');
      watcher.close();
      resolve(name);
    });
  });
  app.page
    .evaluate(
      ({ path, bytes }) => window.velmoraNative.invoke('plugin:fs|write_file', new Blob([new Uint8Array(bytes)]), { headers: { path } }),
      { path: encodeURIComponent(join(folder, 'big.png')), bytes },
    )
    .catch(() => {});
  const part = await created;
  const exit = await app.exited;
  await app.browser.close().catch(() => {});
  return { part, exit };
}

test('the next launch\'s save removes the part file of a save killed with kill -9, and nothing else', { timeout: 240_000 }, async () => {
  const home = freshHome();
  try {
    const folder = join(home.home, 'out');
    mkdirSync(folder);
    const others = { 'keep.txt': 'keep', '.velmora-0000000g.part': 'not hex', '.velmora-00000000.part.old': 'longer' };
    for (const [name, text] of Object.entries(others)) writeFileSync(join(folder, name), text);

    const { part, exit } = await killDuringSave(await launch(home), folder, 256 << 20);
    assert.equal(exit.signal, 'SIGKILL');
    assert.deepEqual(readdirSync(folder).sort(), [part, ...Object.keys(others)].sort());

    const input = join(home.home, 'photo.png');
    execFileSync('convert', ['-size', '32x24', 'xc:#20a060', input]);
    const app = await launch(home);
    try {
      await app.page.waitForFunction(() => document.querySelector('.dropzone') !== null);
      await app.page.setInputFiles('.dropzone input[type="file"]', [input]);
      await clickOn(app.page, 'button', '⚡ 开始处理(1 张)');
      await app.page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent.startsWith('💾')));
      await clickOn(app.page, 'button', '💾 保存全部到文件夹(1 张)');
      await answerFolderDialog('选择保存位置', folder);
      await savedTo(app.page, folder);
    } finally {
      const closed = await app.close();
      assert.equal(closed.code, 0, closed.stderr);
    }
    assert.deepEqual(readdirSync(folder).sort(), [...Object.keys(others), 'photo.webp'].sort());
    for (const [name, text] of Object.entries(others)) assert.equal(readFileSync(join(folder, name), 'utf8'), text);
  } finally {
    home.remove();
  }
});
