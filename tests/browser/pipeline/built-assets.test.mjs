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
  it('runs a batch in the built worker script and converts a HEIC in the built converter module', async () => {
    const out = await built.page.evaluate(async (heic) => {
      const { processBatch, convertHeicFile } = globalThis.velmoraPipeline;
      const png = async (name, width) => {
        const canvas = new OffscreenCanvas(width, 6);
        const context = canvas.getContext('2d');
        context.fillStyle = '#3366cc';
        context.fillRect(0, 0, width, 6);
        return new File([await canvas.convertToBlob({ type: 'image/png' })], name, { type: 'image/png' });
      };
      const bytes = Uint8Array.from(atob(heic), (c) => c.charCodeAt(0));
      const converted = await convertHeicFile(new File([bytes], 'photo.heic'));
      const files = [await png('a.png', 10), converted, await png('b.png', 30)];
      const report = await processBatch(files, { output: { format: 'image/jpeg' } });
      return { results: report.results.map((r) => [r.name, r.width, r.height, r.blob.type]), errors: report.errors };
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
