import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { dragOntoDropZone, freshHome, launch, repoRoot } from './shell.mjs';
import { answerFolderDialog } from './native.mjs';

const shots = join(repoRoot, 'build', 'e2e');
let home;
let app;
before(async () => {
  mkdirSync(shots, { recursive: true });
  home = freshHome();
  app = await launch(home);
  // Selector waits need the driver's injected script, which this engine's version cannot run.
  await app.page.waitForFunction(() => document.querySelector('.dropzone') !== null);
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

/** A photo-sized JPEG in one colour family, made by ImageMagick. */
function photo(path, from, to) {
  execFileSync('convert', ['-size', '1200x900', `gradient:${from}-${to}`, '-quality', '90', path]);
  return path;
}

/** The mean colour of a region of a PNG, read by ImageMagick, as 0..255 channels. */
function meanColour(png, { x, y, width, height }) {
  const text = execFileSync('convert', [png, '-crop', `${width}x${height}+${x}+${y}`, '+repage', '-scale', '1x1!', '-format', '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]', 'info:'], {
    encoding: 'utf8',
  });
  return text.split(',').map(Number);
}

const rail = () =>
  app.page.$$eval('.file-list > li', (items) =>
    items.map((li) => {
      const thumb = li.querySelector('.file-thumb');
      const box = thumb.getBoundingClientRect();
      return {
        name: li.querySelector('.file-name').textContent,
        size: li.querySelector('.file-meta').textContent,
        tag: thumb.tagName.toLowerCase(),
        box: { x: Math.round(box.x) + 4, y: Math.round(box.y) + 4, width: Math.round(box.width) - 8, height: Math.round(box.height) - 8 },
      };
    }),
  );

describe('the workbench in the real program', { timeout: 180000 }, () => {
  it('lists three photos dragged onto the drop zone over XDND, with their pictures as thumbnails', async () => {
    const photos = [
      ['red sunset.jpg', '#ff0000', '#ff8000'],
      ['green field.jpg', '#00c000', '#00ff80'],
      ['blue sea.jpg', '#0000ff', '#0080ff'],
    ].map(([name, from, to]) => photo(join(home.home, name), from, to));
    await dragOntoDropZone(app, photos);
    await app.page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 3);
    // Each thumbnail is made off the page's thread, so its picture comes a little after its item.
    await app.page.waitForFunction(() => {
      const images = [...document.querySelectorAll('img.file-thumb')];
      return images.length === 3 && images.every((img) => img.complete && img.naturalWidth > 0);
    });
    const listed = await rail();
    assert.deepEqual(
      listed.map((f) => [f.name, f.tag]),
      [
        ['red sunset.jpg', 'img'],
        ['green field.jpg', 'img'],
        ['blue sea.jpg', 'img'],
      ],
    );
    assert.ok(listed.every((f) => /^\d+(\.\d)? KB$/.test(f.size)), JSON.stringify(listed));
    assert.equal(await app.page.evaluate(() => location.href), 'velmora://localhost/index.html');

    // The page as the program's engine paints it, read back by ImageMagick: each thumbnail holds its photo's colour.
    // (An X capture of the window comes back black while the engine composites on its own surface.)
    await app.page.waitForTimeout(300);
    const shot = join(shots, 'workbench-drop.png');
    await app.page.screenshot({ path: shot });
    const [red, green, blue] = listed.map((f) => meanColour(shot, f.box));
    assert.ok(red[0] > 200 && red[2] < 60, `red thumbnail ${red}`);
    assert.ok(green[1] > 150 && green[0] < 60 && green[2] < 160, `green thumbnail ${green}`);
    assert.ok(blue[2] > 200 && blue[0] < 60, `blue thumbnail ${blue}`);
  });

  it('imports a folder tree through the real folder dialog into the queue', async () => {
    const root = join(home.home, 'trip');
    mkdirSync(join(root, 'day two'), { recursive: true });
    photo(join(root, 'beach.jpg'), '#ffff00', '#ffffff');
    photo(join(root, 'day two', 'hill.jpg'), '#804000', '#000000');
    execFileSync('convert', ['-size', '64x64', 'xc:#8000ff', join(root, 'day two', 'icon.png')]);
    execFileSync('sh', ['-c', `echo notes > '${join(root, 'notes.txt')}'`]);
    const before = (await rail()).length;
    const buttonText = () => app.page.evaluate(() => document.querySelector('[data-pane="rail"] .pane-body > button').textContent);
    assert.equal(await buttonText(), '📁 导入文件夹(含子目录)');
    const [x, y] = await app.page.evaluate(() => {
      const box = document.querySelector('[data-pane="rail"] .pane-body > button').getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    });
    await app.page.mouse.click(x, y);
    await answerFolderDialog('选择图片文件夹', root);
    await app.page.waitForFunction((n) => document.querySelectorAll('.file-list > li').length === n + 3, before);
    assert.equal(await buttonText(), '📁 导入文件夹(含子目录)');
    const added = (await rail()).slice(before).map((f) => f.name);
    assert.deepEqual([...added].sort(), ['beach.jpg', 'hill.jpg', 'icon.png']);
    await app.page.screenshot({ path: join(shots, 'workbench-import.png') });
  });
});
