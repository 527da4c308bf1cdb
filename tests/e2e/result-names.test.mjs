// Rename texts that hold path parts, typed in the real program: saving all results writes every
// file inside the chosen folder, under the name its row shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from './shell.mjs';
import { answerFolderDialog, savedTo } from './native.mjs';
import { clickOn, stepSelect, typeInto } from './pointer.mjs';

/** Every file under `root`, as paths relative to it. */
const filesUnder = (root) =>
  readdirSync(root, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name).slice(root.length + 1))
    .sort();

test('a rename with path parts saves every result inside the chosen folder', { timeout: 300_000 }, async () => {
  const home = freshHome();
  const inDir = join(home.home, 'in');
  mkdirSync(inDir);
  const inputs = ['p1.jpg', 'Holiday Photo.jpg'].map((name, i) => {
    const path = join(inDir, name);
    execFileSync('convert', ['-seed', String(i + 1), '-size', '120x80', 'plasma:fractal', path]);
    return path;
  });
  const outRoot = join(home.home, 'out');
  const app = await launch(home);
  try {
    const page = app.page;
    await page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    await page.setInputFiles('.dropzone input[type="file"]', inputs);
    await page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 2);

    // Steps of the rename select from where the case before left it: keep → prefix → prefix → suffix.
    const cases = [
      [2, '#rename-only-prefix', '../', ['___Holiday Photo.webp', '___p1.webp']],
      [0, '#rename-only-prefix', 'a/b-', ['a_b-Holiday Photo.webp', 'a_b-p1.webp']],
      [1, '#rename-suffix', '\\x', ['Holiday Photo_x.webp', 'p1_x.webp']],
    ];
    for (const [index, [steps, field, typed, expected]] of cases.entries()) {
      await stepSelect(page, '#rename', steps);
      await typeInto(page, field, typed);
      assert.equal(await page.evaluate((field) => document.querySelector(field).value, field), typed);
      // A run replaces the results panel, so the one of the run before is marked to tell them apart.
      await page.evaluate(() => document.querySelector('[data-pane="rail"] .results')?.setAttribute('data-before', ''));
      await clickOn(page, 'button', '⚡ 开始处理(2 张)');
      await page.waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .results:not([data-before]) li.file-item').length === 2, null, {
        timeout: 120_000,
      });
      const rows = await page.evaluate(() => [...document.querySelectorAll('[data-pane="rail"] .results li .file-name')].map((e) => e.textContent).sort());
      assert.deepEqual(rows, expected);

      const chosen = join(outRoot, `chosen-${index + 1}`);
      mkdirSync(chosen, { recursive: true });
      await clickOn(page, 'button', '💾 保存全部到文件夹(2 张)');
      await answerFolderDialog('选择保存位置', chosen);
      await savedTo(page, chosen);
      assert.deepEqual(filesUnder(outRoot), expected.map((name) => join(`chosen-${index + 1}`, name)), 'nothing lands beside or above the chosen folder');
      rmSync(chosen, { recursive: true });
    }
    await page.screenshot({ path: join(repoRoot, 'build', 'e2e', 'result-names.png') });
  } finally {
    const exit = await app.close();
    home.remove();
    assert.equal(exit.code, 0, exit.stderr);
  }
});
