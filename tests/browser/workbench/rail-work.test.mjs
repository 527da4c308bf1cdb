// What the engine does for a long queue in the rail, read from its own trace while a person
// chooses 120 photos and scrolls the rail with the mouse wheel: a thumbnail or a size coming in
// must lay out its own item, not the whole page around hundreds of them.
import assert from 'node:assert/strict';
import { linkSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { tracePage } from '../page-trace.mjs';
import { makeFiles, openWorkbench, railItemsInView, wheelRailToEnd } from './workbench-page.mjs';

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

/** Waits until every item in the rail's view shows its picture and its file's size; those items. */
async function settledInView() {
  const given = Date.now() + 60000;
  let shown = await railItemsInView(built.page);
  while (shown.some((item) => !item.picture || !/\d/.test(item.size)) && Date.now() < given) {
    await built.page.waitForTimeout(100);
    shown = await railItemsInView(built.page);
  }
  assert.ok(shown.length >= 4, `items in view: ${JSON.stringify(shown)}`);
  assert.deepEqual(shown.filter((item) => !item.picture || !/\d/.test(item.size)), []);
  return shown;
}

describe('a rail of 120 photos', () => {
  it('lays out one item at a time while scrolled, and shows each item\'s picture and size once in view', { timeout: 180000 }, async () => {
    await built.reset();
    const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), built.page.click('.dropzone')]);
    await chooser.setFiles(paths);
    await built.page.waitForFunction((n) => document.querySelectorAll('.file-list > li').length === n, QUEUE);
    await settledInView();

    const scrolling = await tracePage(built.page, ['devtools.timeline']);
    await wheelRailToEnd(built.page);
    const lastView = await settledInView();
    assert.equal(lastView.at(-1).position, QUEUE - 1);
    const layouts = (await scrolling.stop()).filter((e) => e.name === 'Layout' && e.args?.beginData !== undefined);
    assert.ok(layouts.length > 0, 'the scroll brought pictures in, which the engine lays out');
    // A layout that starts from an item (a partial one) leaves the hundreds of others alone. The
    // engine lays out the whole page now and then for its own reasons (one in 99 was seen), where
    // a list whose items do not contain their layout takes the whole page every time.
    const whole = layouts.filter((e) => !e.args.beginData.partialLayout).map((e) => e.args.beginData);
    assert.ok(whole.length <= layouts.length / 10, `${whole.length} of ${layouts.length} layouts took the whole page: ${JSON.stringify(whole)}`);
  });
});
