import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { exifRotatedJpeg } from '../fixtures.mjs';
import { dropFiles, listedFiles, makeFiles, openWorkbench, screenPixels } from './workbench-page.mjs';

let built;
let files;
before(async () => {
  built = await openWorkbench();
  // Counts the thumbnail workers the page starts and ends.
  await built.page.addInitScript(() => {
    const Original = window.Worker;
    const log = { started: 0, ended: 0 };
    window.thumbnailWorkers = log;
    window.Worker = class extends Original {
      constructor(url, options) {
        super(url, options);
        this.counted = options?.name === 'thumbnails';
        if (this.counted) log.started++;
      }
      terminate() {
        if (this.counted) log.ended++;
        super.terminate();
      }
    };
  });
  files = makeFiles({
    'a.jpg': { width: 400, height: 300 },
    'b.png': { width: 60, height: 80, format: 'png' },
    'c.jpg': { width: 30, height: 30, from: '#00ff00', to: '#000000' },
    'notes.txt': 'not a picture',
    'empty.jpg': '',
    'renamed.jpg': 'text under an image name',
    // Stored 40×20, red left and blue right, tagged to be shown turned: upright it is red on top.
    'turned.jpg': Buffer.from(exifRotatedJpeg(), 'base64'),
    'wide.jpg': { width: 400, height: 300, halves: ['#00ff00', '#000000'] },
    'tall.png': { width: 240, height: 320, halves: ['#ffff00', '#ff00ff'], format: 'png' },
    'square.jpg': { width: 500, height: 500, halves: ['#00ffff', '#ffffff'] },
    'dark.png': { width: 90, height: 60, halves: ['#000000', '#ff8000'], format: 'png' },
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

/** Waits until `count` thumbnails show a picture (each is made off the page's thread, so it comes a little later). */
const pictures = (count) => built.page.waitForFunction((n) => document.querySelectorAll('img.file-thumb').length === n, count);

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
    assert.equal(await input.getAttribute('accept'), 'image/*,.heic,.heif,.apng');
    assert.equal(await input.evaluate((el) => el.multiple && el.hidden), true);
  });

  it('queues chosen images with thumbnails and sizes, drops a text file, and selects the first', async () => {
    await choose(['a.jpg', 'notes.txt', 'b.png', 'empty.jpg', 'renamed.jpg']);
    await pictures(4);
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
    // Small pictures of their own shape, the shorter side as long as the 36 px box; the zero-byte and the text file show nothing but break nothing.
    const sizes = await built.page.$$eval('img.file-thumb', (images) =>
      Promise.all(images.slice(0, 2).map((img) => img.decode().then(() => [img.naturalWidth, img.naturalHeight]))),
    );
    assert.deepEqual(sizes, [
      [48, 36],
      [36, 48],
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
    await built.page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 150);
    assert.equal((await names()).length, 150);
    await built.page.waitForSelector('.file-list > li:first-child img.file-thumb');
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
    await built.page.waitForSelector('.file-list > li:last-child img.file-thumb');
    assert.deepEqual(await built.page.$eval('.file-list > li:last-child img.file-thumb', async (img) => (await img.decode(), [img.naturalWidth, img.naturalHeight])), [48, 36]);
  });

  it('shows every file of a long rail as its own upright picture, after scrolling to the end and back', async () => {
    // Top and bottom colours of each file as it is shown upright.
    const shownAs = {
      'turned.jpg': ['#ff0000', '#0000ff'],
      'wide.jpg': ['#00ff00', '#000000'],
      'tall.png': ['#ffff00', '#ff00ff'],
      'square.jpg': ['#00ffff', '#ffffff'],
      'dark.png': ['#000000', '#ff8000'],
    };
    const queue = Array.from({ length: 150 }, (_, i) => Object.keys(shownAs)[i % 5]);
    await choose(queue);
    await built.page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 150);
    const rail = await built.page.locator('.file-list').boundingBox();
    await built.page.mouse.move(rail.x + rail.width / 2, rail.y + 20);
    const scroller = () =>
      built.page.evaluate(() => {
        const body = document.querySelector('[data-pane="rail"] .pane-body');
        const element = body.scrollHeight > body.clientHeight + 2 ? body : document.scrollingElement;
        return { top: element.scrollTop, end: element.scrollHeight - element.clientHeight };
      });
    for (let turn = 0; turn < 100 && (await scroller()).top < (await scroller()).end - 2; turn++) await built.page.mouse.wheel(0, 600);
    // Back up a screen at a time; at each stop every item fully in view must show its picture.
    const thumbsInView = () =>
      built.page.$$eval('.file-list > li', (items) => {
        const body = document.querySelector('[data-pane="rail"] .pane-body').getBoundingClientRect();
        return items.flatMap((li, position) => {
          const box = li.querySelector('.file-thumb').getBoundingClientRect();
          const inView = box.top >= Math.max(0, body.top) && box.bottom <= Math.min(innerHeight, body.bottom);
          const thumb = li.querySelector('.file-thumb');
          const shorter = Math.min(thumb.naturalWidth, thumb.naturalHeight);
          return inView ? [{ position, shorter, box: { x: box.x, y: box.y, width: box.width, height: box.height } }] : [];
        });
      });
    const checked = new Set();
    const wrong = [];
    // The wheel scrolls smoothly: read the screen only once the list has stopped and its pictures are painted.
    const settled = () =>
      built.page.evaluate(async () => {
        const frame = () => new Promise(requestAnimationFrame);
        const listTop = () => document.querySelector('.file-list').getBoundingClientRect().top;
        for (let last = NaN, i = 0; i < 300 && listTop() !== last; i++) {
          last = listTop();
          await frame();
          await frame();
        }
        await Promise.all([...document.querySelectorAll('img.file-thumb')].map((img) => img.decode().catch(() => undefined)));
        await frame();
        await frame();
      });
    for (let turn = 0; turn < 100; turn++) {
      await settled();
      await built.page.waitForFunction(
        () => {
          const body = document.querySelector('[data-pane="rail"] .pane-body').getBoundingClientRect();
          return [...document.querySelectorAll('.file-list .file-thumb')].every((thumb) => {
            const box = thumb.getBoundingClientRect();
            const inView = box.top >= Math.max(0, body.top) && box.bottom <= Math.min(innerHeight, body.bottom);
            return !inView || (thumb.tagName === 'IMG' && thumb.complete && thumb.naturalWidth > 0);
          });
        },
        null,
        { timeout: 30000 },
      );
      await settled();
      const inView = await thumbsInView();
      const screen = await screenPixels(built.page);
      if (JSON.stringify(await thumbsInView()) !== JSON.stringify(inView)) continue;
      for (const { position, shorter, box } of inView) {
        // Held at the size it is shown (the smallest file is 60 px high), not at the file's own.
        if (shorter > Math.ceil(box.width)) wrong.push({ position, name: queue[position], shorter });
        const [top, bottom] = shownAs[queue[position]].map((hex) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)));
        // Two points on each half, clear of the rounded corners and of the seam between the halves.
        const seen = [0.3, 0.7].flatMap((fx) => [0.2, 0.8].map((fy) => screen.at(box.x + box.width * fx, box.y + box.height * fy)));
        const expected = [top, bottom, top, bottom];
        const near = (a, b) => a.every((channel, i) => Math.abs(channel - b[i]) <= 48);
        if (!seen.every((pixel, i) => near(pixel, expected[i]))) wrong.push({ position, name: queue[position], seen, expected });
        checked.add(position);
      }
      if ((await scroller()).top === 0) break;
      await built.page.mouse.wheel(0, -400);
    }
    assert.deepEqual(wrong, []);
    assert.equal(checked.size, 150, `items seen in full: ${checked.size}`);
    assert.deepEqual(built.pageErrors, []);
  });

  it('ends its workers once no thumbnail is waiting', async () => {
    await choose(['a.jpg', 'b.png', 'c.jpg', 'a.jpg', 'b.png', 'c.jpg']);
    await pictures(6);
    const started = await built.page.evaluate(() => window.thumbnailWorkers.started);
    assert.ok(started >= 1 && started <= 2, `workers started: ${started}`);
    await built.page.waitForFunction(() => window.thumbnailWorkers.ended === window.thumbnailWorkers.started, null, { timeout: 10000 });
  });

  it('shows a file no worker can decode through its own object URL, and revokes that URL when the file goes', async () => {
    await choose(['renamed.jpg', 'a.jpg']);
    await pictures(2);
    const [fileUrl, pictureUrl] = await built.page.$$eval('img.file-thumb', (images) => images.map((img) => img.src));
    assert.match(fileUrl, /^blob:/);
    assert.match(pictureUrl, /^data:image\/png;base64,/);
    assert.equal(await built.page.evaluate((url) => fetch(url).then((reply) => reply.text()), fileUrl), 'text under an image name');
    await built.page.getByRole('button', { name: '移除 renamed.jpg' }).click();
    await pictures(1);
    assert.equal(await built.page.evaluate((url) => fetch(url).then(() => 'readable', () => 'revoked'), fileUrl), 'revoked');
  });

  it('takes a real drop: the text file goes, a HEIC with no type stays with a placeholder thumbnail', async () => {
    const dropped = await dropFiles(built.page, [
      { name: 'a.jpg', type: 'image/jpeg', bytes: files.bytes('a.jpg') },
      { name: 'notes.txt', type: 'text/plain', bytes: files.bytes('notes.txt') },
      { name: 'X.HEIC', type: '', bytes: Buffer.from('heic bytes') },
      { name: 'y.heic', type: 'image/heic', bytes: Buffer.from('heic bytes') },
    ]);
    await pictures(2);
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

    it('items behind a removal get new thumbnails of their own files', async () => {
      await pictures(3);
      await built.page.$$eval('img.file-thumb', (images) => images.forEach((img) => (img.dataset.before = 'yes')));
      await built.page.getByRole('button', { name: '移除 a.jpg' }).click();
      await built.page.waitForFunction(() => [...document.querySelectorAll('img.file-thumb')].filter((img) => img.dataset.before === undefined).length === 2);
      assert.deepEqual(await thumbnailSizes(), [
        [36, 48],
        [30, 30],
      ]);
    });
  });
});
