// Photos shown on the canvas in the real program, read from the engine's own trace. This engine
// decodes a picture put on screen undecoded while it makes the next frame, on its raster
// threads, and the page's thread waits in that frame's commit: a 12 MP photo or its preview held
// it for a third of a second. The canvas hands the view a picture only once it is decoded.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { tracePage } from '../browser/page-trace.mjs';
import { dragOntoDropZone } from './shell.mjs';
import { workbenchForTests } from './workbench-for-tests.mjs';

const program = workbenchForTests();

function photo(name, size, colours) {
  const path = join(program.home.home, name);
  execFileSync('convert', ['-size', size, `gradient:${colours}`, '-quality', '90', path]);
  return path;
}

/** The main thread's frame commits that overlapped a picture's decode on the raster threads, by how long. */
function commitsWaitingOnDecodes(events) {
  const decodes = events.filter((e) => e.ph === 'X' && e.name === 'Decode Image' && e.thread?.startsWith('CompositorTileWorker'));
  return events
    .filter((e) => e.ph === 'X' && e.name === 'CompositeLayers' && e.thread === 'CrRendererMain')
    .map((commit) => ({
      commitMs: commit.dur / 1000,
      waitedMs: decodes.reduce((sum, d) => sum + Math.max(0, Math.min(commit.ts + commit.dur, d.ts + d.dur) - Math.max(commit.ts, d.ts)), 0) / 1000,
    }))
    .filter((commit) => commit.waitedMs >= 10);
}

/** Waits until both pictures of the compare view show a picture of this width. */
const bothShown = (width) =>
  program.app.page.waitForFunction((width) => [...document.querySelectorAll('.compare img')].filter((img) => img.complete && img.naturalWidth === width).length === 2, width, {
    polling: 100,
    timeout: 60000,
  });

/** Waits until the canvas says the live preview of this size is shown. */
const previewOf = (size) =>
  program.app.page.waitForFunction((text) => document.querySelector('.canvas-meta')?.textContent.includes(text), `实时 ${size}`, { polling: 100, timeout: 60000 });

describe('12 MP photos on the canvas in the real program', () => {
  it('are shown with their previews, one after the other, without a frame waiting on their decodes', { timeout: 180000 }, async () => {
    const paths = [photo('wide.jpg', '4000x3000', '#ff0000-#0000ff'), photo('tall.jpg', '3000x4000', '#00c000-#000000')];
    const trace = await tracePage(program.app.page, ['devtools.timeline', 'disabled-by-default-devtools.timeline']);
    await dragOntoDropZone(program.app, paths);
    await previewOf('4000×3000');
    await bothShown(4000);
    const [x, y] = await program.app.page.$eval('.file-list > li:nth-child(2) .file-name', (el) => {
      const box = el.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    });
    await program.app.page.mouse.click(x, y);
    await previewOf('3000×4000');
    await bothShown(3000);
    // The frames that paint them.
    await program.app.page.waitForTimeout(1000);
    const events = await trace.stop({ everyThread: true });
    assert.ok(events.some((e) => e.name === 'CompositeLayers') && events.some((e) => e.name === 'Decode Image'), 'the trace holds the commits and the decodes');
    const waiting = commitsWaitingOnDecodes(events);
    assert.deepEqual(waiting, [], `frame commits that waited on a decode: ${JSON.stringify(waiting)}`);
  });
});
