// A long drop in the real program: 120 photos dragged onto the window over XDND. The first read of
// a dropped file's size is a blocking call from the page to the browser in this engine, so the
// rail reads the sizes of the items near the visible area only, counted here from the engine's
// own trace; the items in view still show their sizes, and the last one its own once scrolled to.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { linkSync } from 'node:fs';
import { join } from 'node:path';
import { tracePage } from '../browser/page-trace.mjs';
import { railItemsInView, wheelRailToEnd } from '../browser/workbench/workbench-page.mjs';
import { dragOntoDropZone } from './shell.mjs';
import { workbenchForTests } from './workbench-for-tests.mjs';

const QUEUE = 120;

const program = workbenchForTests();

/** Three small JPEGs, each linked under 40 names. */
function photos() {
  const sources = ['#ff0000-#0000ff', '#00c000-#000000', '#ffff00-#ff00ff'].map((colours, i) => {
    const path = join(program.home.home, `source-${i}.jpg`);
    execFileSync('convert', ['-size', `${300 + i * 50}x240`, `gradient:${colours}`, '-quality', '90', path]);
    return path;
  });
  return Array.from({ length: QUEUE }, (_, i) => {
    const path = join(program.home.home, `photo-${String(i + 1).padStart(3, '0')}.jpg`);
    linkSync(sources[i % 3], path);
    return path;
  });
}

describe('a drop of 120 photos in the real program', () => {
  it('reads the sizes of the items near the visible area only, and shows them', { timeout: 180000 }, async () => {
    const paths = photos();
    // The engine traces each blocking call to the browser under its message system's name.
    const trace = await tracePage(program.app.page, ['mojom']);
    await dragOntoDropZone(program.app, paths);
    await program.app.page.waitForFunction((n) => document.querySelectorAll('.file-list > li').length === n, QUEUE, { polling: 100 });
    await program.app.page.waitForFunction(() => document.querySelectorAll('img.file-thumb').length >= 4, null, { polling: 100, timeout: 60000 });
    const reads = (await trace.stop()).filter((e) => e.name === 'Blob::CaptureSnapshot').length;

    const shown = await railItemsInView(program.app.page);
    assert.ok(shown.length >= 4, JSON.stringify(shown));
    assert.deepEqual(shown.filter((item) => !/^\d+(\.\d)? KB$/.test(item.size)), []);
    // Only the items near the view read their files' sizes (the engine keeps a size once read),
    // and the canvas the selected file's: far fewer than one read per dropped file.
    assert.ok(reads > 0 && reads <= shown.length * 4 + 20 && reads < QUEUE, `${reads} blocking size reads with ${shown.length} items in view, of ${QUEUE}`);

    // Scrolled to its end with the mouse wheel, the last item shows its own size.
    await wheelRailToEnd(program.app.page);
    await program.app.page.waitForFunction(() => /KB$/.test(document.querySelector('.file-list > li:last-child .file-meta').textContent), null, { polling: 100 });
  });
});
