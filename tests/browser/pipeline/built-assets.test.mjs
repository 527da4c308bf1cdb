import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openBuiltPage } from '../built-page.mjs';
import { heicFixtures } from '../fixtures.mjs';

let built;
before(async () => {
  built = await openBuiltPage();
});
after(() => built.close());

describe('the built page', () => {
  it('processes files in the built worker script and converts a HEIC in the built converter module', async () => {
    const out = await built.page.evaluate(async (heic) => {
      const png = async (name, width) => {
        const canvas = new OffscreenCanvas(width, 6);
        const context = canvas.getContext('2d');
        context.fillStyle = '#3366cc';
        context.fillRect(0, 0, width, 6);
        return new File([await canvas.convertToBlob({ type: 'image/png' })], name, { type: 'image/png' });
      };
      const { heicToPng } = await import('./assets/heic-converter.js');
      const bytes = Uint8Array.from(atob(heic), (c) => c.charCodeAt(0));
      const converted = new File([await heicToPng(new File([bytes], 'photo.heic'))], 'photo.png', { type: 'image/png' });
      const files = [await png('a.png', 10), converted, await png('b.png', 30)];
      // The worker protocol as the pool speaks it: one request per file, the reply under its id.
      const worker = new Worker('./assets/worker-ByvoPxkz.js', { type: 'module' });
      const results = [];
      const errors = [];
      for (const [index, file] of files.entries()) {
        const reply = await new Promise((resolve, reject) => {
          worker.onmessage = (event) => resolve(event.data);
          worker.onerror = (event) => reject(new Error(event.message));
          worker.postMessage({ id: index, index, file, options: { output: { format: 'image/jpeg' } } });
        });
        if (reply.ok) results.push(reply.result);
        else errors.push(reply.error);
      }
      worker.terminate();
      return { results: results.map((r) => [r.name, r.width, r.height, r.blob.type]), errors };
    }, heicFixtures().opaque);
    assert.deepEqual(out.errors, []);
    assert.deepEqual(out.results, [
      ['a.jpg', 10, 6, 'image/jpeg'],
      ['photo.jpg', 40, 30, 'image/jpeg'],
      ['b.jpg', 30, 6, 'image/jpeg'],
    ]);
    assert.deepEqual(built.pageErrors, []);
    const allowed = ['index.html', 'assets/index-CIeMZ6AT.js', 'assets/index-BjxuBNTu.css', 'assets/worker-ByvoPxkz.js', 'assets/heic-converter.js', 'favicon.png'];
    assert.deepEqual([...new Set(built.requested)].filter((path) => !allowed.includes(path)), []);
    assert.ok(built.requested.includes('assets/worker-ByvoPxkz.js'));
    assert.ok(built.requested.includes('assets/heic-converter.js'));
  });
});
