import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { answerFolderDialog } from './native.mjs';
import { click, until } from './journey/ui.mjs';

// The engine keeps the page's Blobs in its memory up to 2 GiB, then writes them to its disk
// store. An import that comes while the page already holds nearly that much (the results of a
// large run, say) reads each photo while the engine is short of memory and busy writing.
const ENGINE_BLOB_MEMORY_MIB = 2048;

/** Runs `use` on a fresh program whose page already holds Blobs just short of that point. */
async function withFullEngine(use) {
  const home = freshHome();
  const app = await launch(home);
  try {
    const page = app.page;
    await until(page, () => document.querySelector('.dropzone') !== null);
    // 5 MiB short of the engine's memory for Blobs, in parts of 64 MiB: the first photo starts
    // the writing, and the next one no longer fits in the memory left while it goes on.
    await page.evaluate((mib) => {
      const part = 64 * 2 ** 20;
      let left = (mib - 5.25) * 2 ** 20;
      window.heldResults = [];
      for (; left > 0; left -= part) window.heldResults.push(new Blob([new Uint8Array(Math.min(part, left))]));
    }, ENGINE_BLOB_MEMORY_MIB);
    await use(page, home);
  } finally {
    const exit = await app.close();
    home.remove();
    assert.equal(exit.code, 0, exit.stderr);
  }
}

/** A tree of `count` MB-sized JPEGs in three folders, each with bytes of its own after the image. */
function photoTree(root, count) {
  // Beside the tree, not in it.
  const frame = `${root}-frame.jpg`;
  execFileSync('convert', ['-seed', '7', '-size', '2400x1800', 'xc:gray', '+noise', 'Random', '-quality', '90', frame]);
  const paths = [];
  for (let i = 0; i < count; i++) {
    const folder = join(root, `roll-${i % 3}`);
    mkdirSync(folder, { recursive: true });
    const path = join(folder, `IMG_${String(i).padStart(3, '0')}.jpg`);
    copyFileSync(frame, path);
    appendFileSync(path, Buffer.alloc(1 + i * 1024, i));
    paths.push(path);
  }
  return paths;
}

const importButton = () => {
  const button = [...document.querySelectorAll('[data-pane="rail"] .pane-body > button')].find((b) => b.textContent.includes('导入'));
  return button !== undefined && !button.disabled && button.textContent.includes('导入文件夹');
};

test('reads while the engine writes the page a full memory of Blobs to disk all arrive', { timeout: 240000 }, async () => {
  await withFullEngine(async (page, home) => {
    const root = join(home.home, 'photos');
    const paths = photoTree(root, 24);
    assert.ok(statSync(paths[0]).size > 2 << 20, 'each photo is larger than the room the engine has left');

    // Small files are answered with their length declared: they come among the large ones.
    const smalls = Array.from({ length: 24 }, (_, i) => {
      const path = join(home.home, `small-${i}.png`);
      writeFileSync(path, Buffer.alloc(20000 + i * 9000, i + 1));
      return path;
    });
    // Twelve at once, each beside two small ones: the first starts the writing, the others come
    // while the engine's memory is short.
    const first = paths.slice(0, 12).flatMap((path, i) => [path, smalls[2 * i], smalls[2 * i + 1]]);
    const arrived = await page.evaluate(
      (paths) =>
        Promise.all(
          paths.map((path) =>
            window.velmoraNative.invoke('plugin:fs|read_file', { path }).then(
              (blob) => (window.heldResults.push(blob), blob.size),
              (error) => String(error),
            ),
          ),
        ),
      first,
    );
    assert.deepEqual(arrived, first.map((path) => statSync(path).size));

    // Then a folder import of the whole tree, while the engine may still be writing.
    await click(page, '[data-pane="rail"] .pane-body > button', '导入文件夹');
    await answerFolderDialog('选择图片文件夹', root);
    await until(page, importButton, undefined, 180000);
    const listed = await page.evaluate(() => document.querySelector('.pane-foot button.primary')?.textContent ?? '');
    assert.equal(listed, `⚡ 开始处理(${paths.length} 张)`);
  });
});
