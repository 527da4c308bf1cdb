// What the engine does for a long queue in the rail, read from its own trace while a person
// chooses 120 photos and scrolls the rail with the mouse wheel: a thumbnail or a size coming in
// must lay out its own item, not the whole page around hundreds of them.
import assert from 'node:assert/strict';
import { linkSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { tracePage } from '../page-trace.mjs';
import { makeFiles, openWorkbench } from './workbench-page.mjs';

const QUEUE = 120;

let built;
let paths;
before(async () => {
  built = await openWorkbench();
  const files = makeFiles({
    'a.jpg': { width: 400, height: 300 },
    'b.jpg': { width: 300, height: 400, from: '#00ff00', to: '#000000' },
    'c.jpg': { width: 500, height: 500, halves: ['#00ffff', '#ffffff'] },
  });
  paths = Array.from({ length: QUEUE }, (_, i) => {
    const path = files.path(`photo-${String(i + 1).padStart(3, '0')}.jpg`);
    try {
      linkSync(files.path('abc'[i % 3] + '.jpg'), path);
    } catch (error) {
      if (error.code !== 'EEXIST') throw error;
    }
    return path;
  });
});
after(() => built.close());

/** The items whose thumbnail box lies in the rail's visible part. */
const inView = () =>
  built.page.$$eval('.file-list > li', (items) => {
    const body = document.querySelector('[data-pane="rail"] .pane-body').getBoundingClientRect();
    return items.flatMap((li, position) => {
      const box = li.getBoundingClientRect();
      const seen = box.top >= Math.max(0, body.top) && box.bottom <= Math.min(innerHeight, body.bottom);
      const thumb = li.querySelector('.file-thumb');
      return seen ? [{ position, picture: thumb.tagName === 'IMG' && thumb.complete && thumb.naturalWidth > 0, size: li.querySelector('.file-meta').textContent }] : [];
    });
  });

async function settledInView() {
  await built.page.waitForFunction(
    () => {
      const body = document.querySelector('[data-pane="rail"] .pane-body').getBoundingClientRect();
      return [...document.querySelectorAll('.file-list > li')].every((li) => {
        const box = li.getBoundingClientRect();
        const seen = box.top >= Math.max(0, body.top) && box.bottom <= Math.min(innerHeight, body.bottom);
        const thumb = li.querySelector('.file-thumb');
        return !seen || (thumb.tagName === 'IMG' && thumb.complete && thumb.naturalWidth > 0);
      });
    },
    null,
    { timeout: 60000 },
  );
  const shown = await inView();
  assert.ok(shown.length >= 4, `items in view: ${JSON.stringify(shown)}`);
  // Every item in view shows its picture and its file's size.
  assert.deepEqual(
    shown.filter((item) => !item.picture || !/\d/.test(item.size)),
    [],
  );
  return shown;
}

describe('a rail of 120 photos', () => {
  it('lays out one item at a time while scrolled, and shows each item\'s picture and size once in view', { timeout: 180000 }, async () => {
    await built.reset();
    const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), built.page.click('.dropzone')]);
    await chooser.setFiles(paths);
    await built.page.waitForFunction((n) => document.querySelectorAll('.file-list > li').length === n, QUEUE);
    await settledInView();

    const rail = await built.page.locator('.file-list').boundingBox();
    await built.page.mouse.move(rail.x + rail.width / 2, rail.y + 40);
    const scrolling = await tracePage(built.page, ['devtools.timeline']);
    const atEnd = () =>
      built.page.evaluate(() => {
        const body = document.querySelector('[data-pane="rail"] .pane-body');
        return body.scrollTop >= body.scrollHeight - body.clientHeight - 2;
      });
    for (let turn = 0; turn < 200 && !(await atEnd()); turn++) {
      await built.page.mouse.wheel(0, 200);
      await built.page.waitForTimeout(30);
    }
    const lastView = await settledInView();
    assert.equal(lastView.at(-1).position, QUEUE - 1);
    const layouts = (await scrolling.stop()).filter((e) => e.name === 'Layout' && e.args?.beginData !== undefined);
    assert.ok(layouts.length > 0, 'the scroll brought pictures in, which the engine lays out');
    // A layout that starts from an item (a partial one) leaves the hundreds of others alone.
    const whole = layouts.filter((e) => !e.args.beginData.partialLayout).map((e) => e.args.beginData);
    assert.deepEqual(whole, [], `${whole.length} of ${layouts.length} layouts took the whole page`);
  });
});
