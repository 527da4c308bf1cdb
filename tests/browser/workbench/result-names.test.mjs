// Rename texts that hold path parts, typed into the built page's export panel: the row, the
// download, the icon file and every ZIP entry carry one and the same plain file name.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBuiltPage } from '../built-page.mjs';
import { repoRoot } from '../harness.mjs';
import { downloadsDuring } from '../bridge/downloads.mjs';

const dir = mkdtempSync(join(tmpdir(), 'velmora-result-names-'));
const shots = join(repoRoot, 'build', 'screenshots');

// For each entry as Python's zipfile reads it: its name and how many parts either system sees in it.
const LIST_ZIP = `
import json, pathlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None
    print(json.dumps([[i.filename, len(pathlib.PurePosixPath(i.filename).parts), len(pathlib.PureWindowsPath(i.filename).parts)] for i in archive.infolist()]))
`;

let built;
let inputs;
before(async () => {
  inputs = ['photo-1.png', 'Holiday Photo.png'].map((name, i) => {
    const path = join(dir, name);
    execFileSync('convert', ['-seed', String(i + 1), '-size', '64x48', 'plasma:fractal', path]);
    return path;
  });
  mkdirSync(shots, { recursive: true });
  built = await openBuiltPage();
  await built.page.setViewportSize({ width: 1400, height: 900 });
});
after(async () => {
  await built.close();
  rmSync(dir, { recursive: true, force: true });
});

const page = () => built.page;
const rail = () => page().locator('[data-pane="rail"]');
const rows = () => rail().locator('.results li.file-item');

async function typeInto(selector, text) {
  await page().locator(selector).click();
  await page().keyboard.press('Control+A');
  await page().keyboard.type(text);
}

describe('rename texts with path parts', { timeout: 300_000 }, () => {
  before(async () => {
    const [chooser] = await Promise.all([page().waitForEvent('filechooser'), rail().locator('.dropzone').click()]);
    await chooser.setFiles(inputs);
    await page().waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .pane-body .file-item').length === 2);
    await page().getByText('同时生成 favicon(.ico)').click();
  });

  for (const [shot, mode, field, typed, expected] of [
    ['prefix-dots', '加前缀', '#rename-only-prefix', '../', ['___photo-1.webp', '___Holiday Photo.webp']],
    ['prefix-slash', '加前缀', '#rename-only-prefix', 'a/b-', ['a_b-photo-1.webp', 'a_b-Holiday Photo.webp']],
    ['suffix-backslash', '加后缀', '#rename-suffix', '\\x', ['photo-1_x.webp', 'Holiday Photo_x.webp']],
  ]) {
    it(`${mode} ${JSON.stringify(typed)}: rows, downloads, icon files and ZIP entries are ${expected.join(', ')}`, async () => {
      await page().selectOption('#rename', { label: '保留原名' });
      await page().selectOption('#rename', { label: mode });
      await typeInto(field, typed);
      assert.equal(await page().inputValue(field), typed);
      // A run clears the last report, so the panel of the run before goes away first.
      const previous = await rail().locator('.pane-foot .results').elementHandle({ timeout: 1 }).catch(() => null);
      await page().getByRole('button', { name: '⚡ 开始处理(2 张)' }).click();
      if (previous !== null) await page().waitForFunction((panel) => !panel.isConnected, previous);
      await page().waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .pane-foot .results li.file-item').length === 2, null, { timeout: 60_000 });
      assert.deepEqual(await rows().locator('.file-name').allTextContents(), expected);
      await page().screenshot({ path: join(shots, `result-names-${shot}.png`) });

      for (const [index, name] of expected.entries()) {
        const row = rows().nth(index);
        const { files: [image] } = await downloadsDuring(page(), 1, () => row.getByRole('button', { name: '下载' }).click());
        assert.equal(image.name, name);
        const iconName = name.replace(/\.webp$/, '.ico');
        const { files: [icon] } = await downloadsDuring(page(), 1, () => row.getByRole('button', { name: iconName }).click());
        assert.equal(icon.name, iconName);
      }

      const { files: [archive] } = await downloadsDuring(page(), 1, () => rail().getByRole('button', { name: '打包下载 ZIP' }).click());
      const zipPath = join(dir, archive.name);
      writeFileSync(zipPath, archive.bytes);
      const entries = JSON.parse(execFileSync('python3', ['-c', LIST_ZIP, zipPath], { encoding: 'utf8' }));
      assert.deepEqual(entries, expected.map((name) => [name, 1, 1]), 'each entry is one plain name');
      assert.deepEqual(built.pageErrors, []);
    });
  }
});
