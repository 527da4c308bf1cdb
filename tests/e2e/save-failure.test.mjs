// A save that fails in the real program, as a user meets it: the save button, the system's
// folder dialog, and the reason shown where the saved-to line was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from './shell.mjs';
import { answerFolderDialog, savedTo } from './native.mjs';
import { clickOn } from './pointer.mjs';
import { cannotMount, readOnly } from './disks.mjs';

const unmountable = cannotMount();

test('a failed save shows why in place of the saved-to line; a folder of the output\'s name is left as it is', { timeout: 180_000, skip: unmountable ?? false }, async () => {
  const home = freshHome();
  const input = join(home.home, 'photo.png');
  execFileSync('convert', ['-size', '64x48', 'xc:#3060c0', input]);
  const good = join(home.home, 'good');
  const blocked = join(home.home, 'blocked');
  mkdirSync(good);
  // A folder already holding a folder of the result's name: the output goes beside it.
  mkdirSync(join(blocked, 'photo.webp'), { recursive: true });
  const locked = readOnly(home.home);
  const app = await launch(home);
  try {
    const page = app.page;
    const slot = () =>
      page.evaluate(() => ({
        saved: document.querySelector('[data-pane="sidebar"] p.progress-current')?.textContent ?? null,
        failed: document.querySelector('[data-pane="sidebar"] .errors[role="alert"]')?.textContent ?? null,
        box: (() => {
          const box = document.querySelector('[data-pane="sidebar"] .errors[role="alert"]');
          return box && getComputedStyle(box).color;
        })(),
      }));
    await page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    await page.setInputFiles('.dropzone input[type="file"]', [input]);
    await clickOn(page, 'button', '⚡ 开始处理(1 张)');
    await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent.startsWith('💾')));

    await clickOn(page, 'button', '💾 保存全部到文件夹(1 张)');
    await answerFolderDialog('选择保存位置', good);
    await savedTo(page, good);
    assert.deepEqual(readdirSync(good), ['photo.webp']);

    await clickOn(page, 'button', '💾 保存全部到文件夹(1 张)');
    await answerFolderDialog('选择保存位置', blocked);
    await page.waitForFunction((folder) => document.querySelector('[data-pane="sidebar"] p.progress-current')?.textContent.startsWith(`已保存到 ${folder},`), blocked);
    assert.equal((await slot()).saved, `已保存到 ${blocked},1 个因文件夹里已有同名文件而另取了名字`);
    assert.deepEqual(readdirSync(blocked).sort(), ['photo (1).webp', 'photo.webp']);
    assert.deepEqual(readdirSync(join(blocked, 'photo.webp')), []);

    await clickOn(page, 'button', '💾 保存全部到文件夹(1 张)');
    await answerFolderDialog('选择保存位置', locked.path);
    await page.waitForFunction(() => document.querySelector('[data-pane="sidebar"] .errors[role="alert"]') !== null);
    const shown = await slot();
    assert.deepEqual(
      { saved: shown.saved, failed: shown.failed },
      { saved: null, failed: `⚠ 已保存 0/1 个到 ${locked.path};未保存(只读或没有权限):photo.webp` },
    );
    // In the results panel's error colours, not the plain text of the saved-to line.
    assert.equal(shown.box, 'rgb(180, 35, 24)');
    mkdirSync(join(repoRoot, 'build', 'e2e'), { recursive: true });
    await page.screenshot({ path: join(repoRoot, 'build', 'e2e', 'save-failed.png') });
    assert.deepEqual(readdirSync(locked.path), []);
  } finally {
    const exit = await app.close();
    locked.remove();
    home.remove();
    assert.equal(exit.code, 0, exit.stderr);
  }
});
