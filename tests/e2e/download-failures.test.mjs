// Downloads into a Downloads folder that cannot take them, in the real program: a full disk (a
// 5 MB tmpfs) and a read-only one (a read-only mount, as root writes through a read-only mode).
// The results panel names each file that failed and why, and no partial file stays behind.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { clickOn } from './pointer.mjs';
import { setDiskFiles } from '../support/file-input.mjs';
import { cannotMount } from './disks.mjs';

let home;
let app;
let downloads;

// Grainy photos whose PNG outputs (a few MB each) outgrow the 1 MB a nearly full disk has left.
function photos(dir) {
  return [1, 2].map((seed) => {
    const path = join(dir, `IMG_000${seed}.jpg`);
    execFileSync('convert', ['-seed', String(seed), '-size', '1600x1200', 'xc:gray', '-attenuate', '2', '+noise', 'Gaussian', '-quality', '95', path]);
    return path;
  });
}

const mount = (...options) => execFileSync('mount', ['-t', 'tmpfs', '-o', ['size=5m', ...options].join(','), 'tmpfs', downloads]);
const unmount = () => execFileSync('umount', [downloads]);

/** The panel's download-failure lines once there are `count` of them. */
async function failureLines(count) {
  const lines = await app.page.waitForFunction(
    (count) => {
      const shown = [...document.querySelectorAll('.results .download-failures p')].map((p) => p.textContent);
      return shown.length >= count ? shown : false;
    },
    count,
    { timeout: 60_000 },
  );
  return lines.jsonValue();
}

const skip = cannotMount();

describe('a download the disk cannot take', { timeout: 180_000, skip: skip ?? false }, () => {
  before(async () => {
    home = freshHome();
    downloads = join(home.home, 'Downloads');
    mkdirSync(downloads, { recursive: true });
    const inputs = join(home.home, 'inputs');
    mkdirSync(inputs);
    app = await launch(home);
    await app.page.waitForFunction(() => document.querySelector('.dropzone') !== null);
    await setDiskFiles(app.page, '.dropzone input[type="file"]', photos(inputs));
    await clickOn(app.page, '[data-pane="sidebar"] button', 'PNG');
    await clickOn(app.page, 'button', '⚡ 开始处理(2 张)');
    await app.page.waitForFunction(() => document.querySelectorAll('.results li.file-item').length === 2, null, { timeout: 120_000 });
  });
  after(async () => {
    const exit = await app.close();
    home.remove();
    assert.equal(exit.code, 0, exit.stderr);
  });

  it('into a full Downloads folder: the ZIP and a row’s download each show a line, and leave no partial file', async () => {
    mount();
    try {
      // Room for a little, not for an output.
      writeFileSync(join(downloads, 'filler.bin'), new Uint8Array(4 << 20));
      await clickOn(app.page, '.results-head button', '打包下载 ZIP');
      const [zipLine] = await failureLines(1);
      assert.match(zipLine, /^⚠ quorvane-\d+\.zip 下载失败:磁盘空间不足$/);
      await clickOn(app.page, '.results li.file-item:first-child button', '下载');
      const lines = await failureLines(2);
      assert.equal(lines[1], '⚠ IMG_0001.png 下载失败:磁盘空间不足');
      assert.deepEqual(readdirSync(downloads), ['filler.bin']);
    } finally {
      unmount();
    }
  });

  it('into a read-only Downloads folder: the line says so, and nothing is left', async () => {
    mount('ro');
    try {
      await clickOn(app.page, '.results li.file-item:nth-child(2) button', '下载');
      const lines = await failureLines(3);
      assert.equal(lines[2], '⚠ IMG_0002.png 下载失败:只读或没有权限');
      assert.deepEqual(readdirSync(downloads), []);
    } finally {
      unmount();
    }
  });

  it('shows the lines in the interface’s language', async () => {
    await clickOn(app.page, 'button', 'EN');
    const lines = await failureLines(3);
    assert.equal(lines[2], '⚠ Download of IMG_0002.png failed: read-only or no permission');
  });
});
