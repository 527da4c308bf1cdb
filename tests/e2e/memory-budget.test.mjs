// The whole program's memory on a user's path with huge pictures: four 16000×16000 PNGs queued
// through the drop zone, the first shown and previewed, then run to JPEG. Every decode on the page
// shares one pixel budget or is made at the size it is shown, so the peak stays near one picture's
// work; before, the canvas, the preview and the batch each decoded at full size, side by side.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { freshHome, launch } from './shell.mjs';
import { hugePngs } from '../../bench/memory/inputs.mjs';
import { hugeJourney, programSampler } from '../../bench/memory/journey.mjs';

// Before, the path peaked at 10 GB; now near 3.1 GB, so the bound leaves room for a loaded machine.
const PEAK_BOUND_BYTES = 4.5e9;

let home;
let app;
before(async () => {
  home = freshHome();
  app = await launch(home);
});
after(async () => {
  await app?.close();
  home?.remove();
});

describe('memory of the real program with four 16000×16000 pictures', () => {
  it('shows, previews and runs them to four JPEG outputs within the bound', { timeout: 1_200_000 }, async () => {
    const paths = hugePngs();
    const sampler = programSampler(app.child.pid);
    await app.page.waitForFunction(() => document.querySelector('.dropzone') !== null, null, { polling: 200 });
    const gb = (kib) => ((kib * 1024) / 1e9).toFixed(2);
    const onStep = ({ label, seconds, peak: so }) => console.log(`${label}: ${seconds.toFixed(1)} s, peak so far ${gb(so.totalKiB)} GB`);
    const { report } = await hugeJourney(app.page, paths, sampler, { timeout: 900_000, jpegFirst: true, onStep });
    const peak = sampler.stop();
    assert.equal(report.title, '处理结果(4 张成功)');
    assert.deepEqual(report.errors, []);
    assert.equal(report.rows.filter((row) => row.includes('.jpg16000×16000')).length, 4, JSON.stringify(report.rows));
    assert.ok(peak.totalKiB * 1024 <= PEAK_BOUND_BYTES, `peak ${gb(peak.totalKiB)} GB over ${PEAK_BOUND_BYTES / 1e9} GB: ${JSON.stringify(peak.byKind)}`);
  });
});
