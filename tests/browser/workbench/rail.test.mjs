import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { dropFiles, listedFiles, makeFiles, openWorkbench } from './workbench-page.mjs';

let built;
let files;
before(async () => {
  built = await openWorkbench();
  files = makeFiles({
    'a.jpg': { width: 400, height: 300 },
    'b.png': { width: 60, height: 80, format: 'png' },
    'c.jpg': { width: 30, height: 30, from: '#00ff00', to: '#000000' },
    'notes.txt': 'not a picture',
    'empty.jpg': '',
    'renamed.jpg': 'text under an image name',
  });
});
after(() => built.close());
beforeEach(() => built.reset());

async function choose(names, open = () => built.page.click('.dropzone')) {
  const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), open()]);
  await chooser.setFiles(names.map(files.path));
}

const names = async () => (await listedFiles(built.page)).map((f) => f.name);
const selectedName = async () => (await listedFiles(built.page)).find((f) => f.selected)?.name;
const item = (name, nth = 0) => built.page.locator('.file-list > li', { has: built.page.locator(`.file-name[title="${name}"]`) }).nth(nth);

/** Waits until every thumbnail <img> has decoded, and returns their natural sizes. */
function thumbnailSizes() {
  return built.page.$$eval('img.file-thumb', async (images) => {
    await Promise.all(images.map((img) => img.decode()));
    return images.map((img) => [img.naturalWidth, img.naturalHeight]);
  });
}

describe('the drop zone and the file list', () => {
  it('shows the drop zone and no list while the queue is empty', async () => {
    assert.equal(await built.page.locator('.dropzone').count(), 1);
    assert.equal(await built.page.locator('.file-list').count(), 0);
    assert.equal(await built.page.locator('[data-pane="rail"] .pane-head button').count(), 0, 'no clear button');
    const input = built.page.locator('.dropzone input[type="file"]');
    assert.equal(await input.getAttribute('accept'), 'image/*,.heic,.heif');
    assert.equal(await input.evaluate((el) => el.multiple && el.hidden), true);
  });

  it('queues chosen images with thumbnails and sizes, drops a text file, and selects the first', async () => {
    await choose(['a.jpg', 'notes.txt', 'b.png', 'empty.jpg', 'renamed.jpg']);
    const listed = await listedFiles(built.page);
    const sizeOf = (name) => files.bytes(name).length;
    assert.deepEqual(
      listed.map((f) => [f.name, f.selected, f.thumb, f.removable]),
      [
        ['a.jpg', true, 'img', true],
        ['b.png', false, 'img', true],
        ['empty.jpg', false, 'img', true],
        ['renamed.jpg', false, 'img', true],
      ],
    );
    assert.match(listed[0].size, /^\d+\.\d KB$/);
    assert.equal(listed[1].size, `${sizeOf('b.png')} B`);
    assert.equal(listed[2].size, '0 B');
    // The real decoded pictures, at their own sizes; the zero-byte and the text file show nothing but break nothing.
    const sizes = await built.page.$$eval('img.file-thumb', (images) =>
      Promise.all(images.slice(0, 2).map((img) => img.decode().then(() => [img.naturalWidth, img.naturalHeight]))),
    );
    assert.deepEqual(sizes, [
      [400, 300],
      [60, 80],
    ]);
    assert.equal(await item('a.jpg').getAttribute('title'), '点击在画布中查看与编辑');
    assert.deepEqual(built.pageErrors, []);
  });

  it('counts the same files again when they are chosen twice in a row', async () => {
    await choose(['a.jpg', 'b.png']);
    await choose(['a.jpg', 'b.png']);
    assert.deepEqual(await names(), ['a.jpg', 'b.png', 'a.jpg', 'b.png']);
    assert.equal(await selectedName(), 'a.jpg');
    assert.equal((await listedFiles(built.page))[0].selected, true);
  });

  for (const [label, key] of [
    ['Enter', 'Enter'],
    ['Space', ' '],
  ]) {
    it(`opens the chooser from the keyboard with ${label}`, async () => {
      await built.page.focus('.dropzone');
      await choose(['a.jpg'], () => built.page.keyboard.press(key));
      assert.deepEqual(await names(), ['a.jpg']);
    });
  }

  it('opens the chooser once per click', async () => {
    let opened = 0;
    built.page.on('filechooser', () => opened++);
    await choose(['a.jpg']);
    await built.page.waitForTimeout(300);
    assert.equal(opened, 1);
  });

  it('loads the thumbnails of a long queue as they come into view, not all at once', async () => {
    await choose(Array.from({ length: 150 }, () => 'a.jpg'));
    assert.equal((await names()).length, 150);
    const shown = () => built.page.$$eval('.file-list > li', (items) => items.map((li) => li.querySelector('.file-thumb').tagName === 'IMG'));
    const before = await shown();
    assert.ok(before[0] && !before[149], `the first item has its picture, the last none yet: ${before.filter(Boolean).length} of 150`);
    assert.ok(before.filter(Boolean).length < 100);
    // Wheel the rail to its end, as a person would.
    const list = await built.page.locator('.file-list').boundingBox();
    await built.page.mouse.move(list.x + list.width / 2, list.y + 20);
    for (let turn = 0; turn < 60 && !(await shown())[149]; turn++) await built.page.mouse.wheel(0, 600);
    const after = await shown();
    assert.ok(after[149], 'the last item has its picture once scrolled to');
    assert.ok(after[0], 'pictures already made stay');
    assert.deepEqual(await built.page.$eval('.file-list > li:last-child img.file-thumb', async (img) => (await img.decode(), [img.naturalWidth, img.naturalHeight])), [400, 300]);
  });

  it('takes a real drop: the text file goes, a HEIC with no type stays with a placeholder thumbnail', async () => {
    const dropped = await dropFiles(built.page, [
      { name: 'a.jpg', type: 'image/jpeg', bytes: files.bytes('a.jpg') },
      { name: 'notes.txt', type: 'text/plain', bytes: files.bytes('notes.txt') },
      { name: 'X.HEIC', type: '', bytes: Buffer.from('heic bytes') },
      { name: 'y.heic', type: 'image/heic', bytes: Buffer.from('heic bytes') },
    ]);
    assert.deepEqual(dropped, { overAllowed: true, overClass: true, dropCancelled: true, overAfter: false });
    const listed = await listedFiles(built.page);
    assert.deepEqual(
      listed.map((f) => [f.name, f.thumb, f.size]),
      [
        ['a.jpg', 'img', listed[0].size],
        ['X.HEIC', 'span', '10 B'],
        ['y.heic', 'img', '10 B'],
      ],
    );
    assert.equal(await built.page.locator('span.file-thumb').getAttribute('aria-hidden'), 'true');
  });

  it('a drop of only non-images changes nothing', async () => {
    await choose(['a.jpg']);
    await dropFiles(built.page, [{ name: 'notes.txt', type: 'text/plain', bytes: files.bytes('notes.txt') }]);
    assert.deepEqual(await names(), ['a.jpg']);
  });

  it('clears the over mark when the drag leaves', async () => {
    const marks = await built.page.evaluate(async () => {
      const zone = document.querySelector('.dropzone');
      const frame = () => new Promise((resolve) => setTimeout(resolve, 100));
      zone.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: new DataTransfer() }));
      await frame();
      const during = zone.classList.contains('over');
      // Moving onto the zone's own title is not leaving it.
      zone.dispatchEvent(new DragEvent('dragleave', { bubbles: true, relatedTarget: zone.querySelector('.dropzone-title') }));
      await frame();
      const overChild = zone.classList.contains('over');
      zone.dispatchEvent(new DragEvent('dragleave', { bubbles: true, relatedTarget: document.body }));
      await frame();
      return [during, overChild, zone.classList.contains('over')];
    });
    assert.deepEqual(marks, [true, true, false]);
  });

  describe('selecting and removing', () => {
    beforeEach(() => choose(['a.jpg', 'b.png', 'c.jpg']));

    for (const [selected, removed, names_, expected] of [
      ['b.png', 'b.png', ['a.jpg', 'c.jpg'], 'c.jpg'],
      ['b.png', 'a.jpg', ['b.png', 'c.jpg'], 'b.png'],
      ['b.png', 'c.jpg', ['a.jpg', 'b.png'], 'b.png'],
      ['c.jpg', 'c.jpg', ['a.jpg', 'b.png'], 'b.png'],
    ]) {
      it(`with ${selected} selected, removing ${removed} leaves ${expected} selected`, async () => {
        await item(selected).click();
        assert.equal(await selectedName(), selected);
        await built.page.getByRole('button', { name: `移除 ${removed}` }).click();
        assert.deepEqual(await names(), names_);
        assert.equal(await selectedName(), expected);
      });
    }

    it('removing every file one by one leaves no list and no selection', async () => {
      for (const name of ['b.png', 'a.jpg', 'c.jpg']) await built.page.getByRole('button', { name: `移除 ${name}` }).click();
      assert.equal(await built.page.locator('.file-list').count(), 0);
      assert.equal(await built.page.locator('[data-pane="rail"] .pane-head button').count(), 0);
    });

    it('a removal reaches only the button, not the item', async () => {
      await item('a.jpg').click();
      await built.page.getByRole('button', { name: '移除 c.jpg' }).click();
      assert.equal(await selectedName(), 'a.jpg');
    });

    it('the remove button removes from the keyboard and does not select', async () => {
      await built.page.getByRole('button', { name: '移除 b.png' }).focus();
      await built.page.keyboard.press('Enter');
      assert.deepEqual(await names(), ['a.jpg', 'c.jpg']);
      assert.equal(await selectedName(), 'a.jpg');
    });

    it('the clear button empties the queue', async () => {
      await built.page.locator('[data-pane="rail"] .pane-head button', { hasText: '清空' }).click();
      assert.equal(await built.page.locator('.file-list').count(), 0);
      await choose(['c.jpg']);
      assert.deepEqual(await listedFiles(built.page).then((l) => l.map((f) => [f.name, f.selected])), [['c.jpg', true]]);
    });

    it('items behind a removal get new thumbnails and the old URLs are revoked', async () => {
      const before = await built.page.$$eval('img.file-thumb', (images) => images.map((img) => img.src));
      await built.page.getByRole('button', { name: '移除 a.jpg' }).click();
      const afterSrc = await built.page.$$eval('img.file-thumb', (images) => images.map((img) => img.src));
      assert.equal(afterSrc.length, 2);
      assert.ok(afterSrc.every((src) => !before.includes(src)), 'new object URLs for the moved items');
      const revoked = await built.page.evaluate(
        (urls) => Promise.all(urls.map((url) => fetch(url).then(() => false, () => true))),
        before,
      );
      assert.deepEqual(revoked, [true, true, true]);
      assert.deepEqual(await thumbnailSizes(), [
        [60, 80],
        [30, 30],
      ]);
    });
  });
});
