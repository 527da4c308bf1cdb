// A long queue through the real chooser of the built page: adding four times the files costs
// about four times as much, not sixteen, and the rail renders the same few hundred items whatever
// the queue's length, while its scroll bar still reaches the last file.
import assert from 'node:assert/strict';
import { linkSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { makeFiles, openWorkbench } from './workbench-page.mjs';

const SMALL = 1000;
const LARGE = 4 * SMALL;

let built;
let paths;
before(async () => {
  built = await openWorkbench();
  const files = makeFiles({ 'one.png': { width: 64, height: 64, format: 'png' } });
  paths = Array.from({ length: LARGE }, (_, i) => {
    const path = files.path(`img-${String(i + 1).padStart(5, '0')}.png`);
    linkSync(files.path('one.png'), path);
    return path;
  });
});
after(() => built.close());

/** The count on the run button and the queue length the rail's items are told. */
const listed = () =>
  built.page.evaluate(() => ({
    queued: Number(/(\d+)/.exec(document.querySelector('[data-pane="sidebar"] .pane-foot button.primary')?.textContent ?? '')?.[1] ?? 0),
    rail: Number(document.querySelector('.file-list > li')?.getAttribute('aria-setsize') ?? 0),
  }));

/** Chooses the first `n` files in a fresh page; the milliseconds until both the button and the rail list them, and the items the rail rendered on the way. */
async function choose(n) {
  await built.reset();
  await built.page.evaluate(() => {
    window.itemsRendered = 0;
    new MutationObserver((records) => {
      for (const record of records) for (const node of record.addedNodes) if (node instanceof HTMLLIElement && node.closest('.file-list')) window.itemsRendered++;
    }).observe(document.body, { childList: true, subtree: true });
  });
  const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), built.page.click('.dropzone')]);
  const started = Date.now();
  await chooser.setFiles(paths.slice(0, n));
  await built.page.waitForFunction(
    (n) => {
      const button = document.querySelector('[data-pane="sidebar"] .pane-foot button.primary')?.textContent ?? '';
      return button.includes(`${n} `) && document.querySelector('.file-list > li')?.getAttribute('aria-setsize') === String(n);
    },
    n,
    { timeout: 60000, polling: 'raf' },
  );
  const ms = Date.now() - started;
  return { ms, items: await built.page.evaluate(() => window.itemsRendered) };
}

describe('a long queue', () => {
  it('adds four times the files in about four times the time, rendering no more items', { timeout: 180000 }, async () => {
    const small = await choose(SMALL);
    const large = await choose(LARGE);
    assert.deepEqual(await listed(), { queued: LARGE, rail: LARGE });
    // Work: the rail renders a window of the queue, so the longer queue renders no more items.
    assert.ok(small.items > 0 && large.items <= small.items * 1.2, `items rendered: ${small.items} for ${SMALL} files, ${large.items} for ${LARGE}`);
    assert.ok(large.items < SMALL, `the rail rendered ${large.items} items for ${LARGE} files`);
    // Time per file may not grow with the queue: a cost per file over the whole queue makes it four times.
    const perFile = (run, n) => run.ms / n;
    assert.ok(perFile(large, LARGE) < 2.5 * perFile(small, SMALL), `${small.ms} ms for ${SMALL} files, ${large.ms} ms for ${LARGE}`);
  });

  it('scrolls to its last file, which sits at the list\'s end and takes a click', { timeout: 120000 }, async () => {
    // Long turns of the wheel over the list, as a person flicks through a long queue.
    const box = await built.page.locator('.file-list').boundingBox();
    await built.page.mouse.move(box.x + box.width / 2, Math.max(box.y, 0) + 60);
    const atEnd = () =>
      built.page.evaluate(() => {
        const body = document.querySelector('[data-pane="rail"] .pane-body');
        return body.scrollTop >= body.scrollHeight - body.clientHeight - 2;
      });
    for (let turn = 0; turn < 200 && !(await atEnd()); turn++) await built.page.mouse.wheel(0, 4000);
    await built.page.waitForFunction(
      () => {
        const body = document.querySelector('[data-pane="rail"] .pane-body');
        return body.scrollTop >= body.scrollHeight - body.clientHeight - 2;
      },
      null,
      { timeout: 30000 },
    );
    // Settled: the window follows the scroll in the frame after it.
    await built.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const shown = await built.page.evaluate(() => {
      const list = document.querySelector('.file-list');
      const items = [...list.children];
      const top = (element) => element.getBoundingClientRect().top;
      const pitch = top(items[1]) - top(items[0]);
      // Each rendered item where the whole queue laid out would put it: the room above the
      // window must be its rows' height, or the view shows other files than the scroll bar says.
      const misplaced = items.filter((item) => Math.abs(top(item) - top(list) - (Number(item.getAttribute('aria-posinset')) - 1) * pitch) >= 1);
      const last = items.at(-1);
      return {
        first: Number(items[0].getAttribute('aria-posinset')),
        misplaced: misplaced.length,
        position: last.getAttribute('aria-posinset'),
        name: last.querySelector('.file-name').textContent,
        endGap: list.getBoundingClientRect().bottom - last.getBoundingClientRect().bottom,
      };
    });
    assert.ok(shown.first > 1, `the rail rendered from item ${shown.first} on`);
    assert.equal(shown.misplaced, 0);
    assert.equal(shown.position, String(LARGE));
    assert.equal(shown.name, `img-${String(LARGE).padStart(5, '0')}.png`);
    assert.ok(Math.abs(shown.endGap) < 1, `the last item ends ${shown.endGap} px from the list's end`);
    await built.page.locator('.file-list > li:last-child .file-name').click();
    await built.page.waitForSelector('.file-list > li:last-child.selected');
    // The canvas shows the file chosen: the window's position is the queue's.
    assert.equal(await built.page.textContent('.file-list > li.selected .file-name'), shown.name);
  });
});
