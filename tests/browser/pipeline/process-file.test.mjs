import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { gradientJpeg, truncatedJpeg } from '../fixtures.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

/** Runs processFile in the page on a file made there by `make` and reports what came out. */
function processIn(page, { make, options, index = 0, fixture }) {
  return page.evaluate(
    async ({ make, options, index, fixture }) => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const file = await new Function('tools', 'fixture', `return (${make})(tools, fixture)`)(tools, fixture);
      try {
        const r = await processFile(file, options, index);
        const px = await tools.readPixels(r.blob);
        const head = new Uint8Array(await r.blob.slice(0, 12).arrayBuffer());
        return {
          ok: true,
          name: r.name,
          sourceName: r.sourceName,
          originalSize: r.originalSize,
          fileSize: file.size,
          width: r.width,
          height: r.height,
          format: r.format,
          blobType: r.blob.type,
          kind: await tools.sniff(r.blob),
          jfif: String.fromCharCode(...head.subarray(6, 10)) === 'JFIF',
          decoded: [px.width, px.height],
          corner: px.at(0, 0),
          keys: Object.keys(r),
        };
      } catch (e) {
        return { ok: false, message: e.message };
      }
    },
    { make: make.toString(), options, index, fixture },
  );
}

const jpegFromFixture = (tools, fixture) => tools.fileFromBase64(fixture, 'holiday photo.jpeg', 'image/jpeg');

describe('processFile', () => {
  it('takes one JPEG through crop, 90° rotation with flip, resize and encode', async () => {
    const out = await processIn(harness.page, {
      fixture: gradientJpeg(400, 300),
      make: jpegFromFixture,
      options: {
        output: { format: 'image/webp', quality: 0.8, resize: { mode: 'percent', value: 50 } },
        crop: { x: 0.25, y: 0, width: 0.5, height: 0.5 },
        transform: { rotate: 90, flipH: true },
      },
    });
    // Crop 200×150 of the upright source, turned to 150×200, halved to 75×100.
    assert.equal(out.ok, true, out.message);
    assert.deepEqual([out.width, out.height], [75, 100]);
    assert.deepEqual(out.decoded, [75, 100]);
    assert.equal(out.name, 'holiday photo.webp');
    assert.equal(out.format, 'image/webp');
    assert.equal(out.kind, 'webp');
    assert.equal(out.blobType, 'image/webp');
    assert.equal(out.sourceName, 'holiday photo.jpeg');
    assert.equal(out.originalSize, out.fileSize);
    assert.deepEqual(out.keys, ['name', 'sourceName', 'originalSize', 'blob', 'width', 'height', 'format']);
  });

  const sizeCases = [
    ['only a format and a quality keeps the upright size', { format: 'image/jpeg', quality: 0.7 }, [64, 48]],
    ['a percent resize of 200 doubles the size', { format: 'image/png', resize: { mode: 'percent', value: 200 } }, [128, 96]],
    ['a maxEdge above the longest edge changes nothing', { format: 'image/png', maxEdge: 1000 }, [64, 48]],
    ['a resize of value 0 counts as absent and maxEdge applies', { format: 'image/png', maxEdge: 32, resize: { mode: 'percent', value: 0 } }, [32, 24]],
    ['a resize wins over maxEdge', { format: 'image/png', maxEdge: 10, resize: { mode: 'width', value: 50 } }, [50, 38]],
  ];
  for (const [title, output, size] of sizeCases) {
    it(title, async () => {
      const out = await processIn(harness.page, {
        make: (tools) => tools.makePng('a.png', 64, 48, (x, y) => [x * 4, y * 5, 90, 255]),
        options: { output },
      });
      assert.equal(out.ok, true, out.message);
      assert.deepEqual([out.width, out.height], size);
      assert.deepEqual(out.decoded, size);
    });
  }

  it('encodes each format as what it claims: WebP is RIFF/WEBP, JPEG is JFIF, PNG is PNG', async () => {
    for (const [format, kind, ext] of [
      ['image/webp', 'webp', 'webp'],
      ['image/jpeg', 'jpeg', 'jpg'],
      ['image/png', 'png', 'png'],
    ]) {
      const out = await processIn(harness.page, {
        make: (tools) => tools.makePng('x.bmp.png', 9, 7, () => [10, 20, 30, 255]),
        options: { output: { format } },
      });
      assert.equal(out.kind, kind, format);
      assert.equal(out.name, `x.bmp.${ext}`);
      if (kind === 'jpeg') assert.equal(out.jfif, true, 'JPEG output carries a JFIF header');
    }
  });

  it('an unchanged target size causes no resampling: PNG pixels come back exactly', async () => {
    const same = await harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { makePng, readPixels } = await import('/tests/browser/page-tools.ts');
      const paint = (x, y) => [(x * 37) % 256, (y * 91) % 256, (x * y) % 256, 255];
      const file = await makePng('n.png', 31, 17, paint);
      const r = await processFile(file, { output: { format: 'image/png', maxEdge: 31 } });
      const px = await readPixels(r.blob);
      for (let y = 0; y < 17; y++) for (let x = 0; x < 31; x++) if (px.at(x, y).join() !== paint(x, y).join()) return `differs at ${x},${y}`;
      return 'same';
    });
    assert.equal(same, 'same');
  });

  it('a JPEG of a freely turned image has a background-filled corner', async () => {
    const out = await processIn(harness.page, {
      make: (tools) => tools.makePng('t.png', 40, 30, () => [0, 0, 255, 255]),
      options: { output: { format: 'image/jpeg', quality: 1, jpegBackground: '#ff0000' }, transform: { rotateFree: 30 } },
    });
    assert.deepEqual([out.width, out.height], [50, 46]);
    assert.ok(out.corner[0] > 240 && out.corner[2] < 20, `corner ${out.corner}`);
  });

  it('names by the sequence rule with the batch index', async () => {
    for (const [index, name] of [
      [0, '001.webp'],
      [4, '005.webp'],
    ]) {
      const out = await processIn(harness.page, {
        make: (tools) => tools.makePng('photo.png', 4, 4, () => [1, 2, 3, 255]),
        options: { output: { format: 'image/webp' }, rename: { mode: 'sequence' } },
        index,
      });
      assert.equal(out.name, name);
    }
  });
});

describe('processFile failures', () => {
  const badInputs = [
    ['a file that is not an image', (tools) => new File(['hello, world'], 'notes.jpg', { type: 'image/jpeg' })],
    ['a zero-byte file', () => new File([], 'empty.png', { type: 'image/png' })],
    ['a truncated JPEG', (tools, fixture) => tools.fileFromBase64(fixture, 'cut.jpg', 'image/jpeg')],
  ];
  for (const [title, make] of badInputs) {
    it(`${title} fails with the decoder's reason, and the next call works`, async () => {
      const bad = await processIn(harness.page, { make, fixture: truncatedJpeg(), options: { output: { format: 'image/webp' } } });
      assert.equal(bad.ok, false);
      assert.match(bad.message, /^无法解码图片:.+/);
      const good = await processIn(harness.page, {
        make: (tools) => tools.makePng('ok.png', 3, 3, () => [0, 0, 0, 255]),
        options: { output: { format: 'image/webp' } },
      });
      assert.equal(good.ok, true);
    });
  }

  it('closes the decoded bitmap on success and when a later stage fails', async () => {
    const out = await harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { makePng, traceBitmaps } = await import('/tests/browser/page-tools.ts');
      const trace = traceBitmaps();
      const made = trace.made;
      try {
        const file = await makePng('b.png', 8, 8, () => [5, 5, 5, 255]);
        made.length = 0;
        await processFile(file, { output: { format: 'image/png' } });
        const closedAfterSuccess = made.length > 0 && made.every((b) => b.width === 0);
        made.length = 0;
        // A target far beyond what a surface can hold fails in the resize stage.
        const message = await processFile(file, { output: { format: 'image/png', resize: { mode: 'width', value: 1e7 } } }).then(
          () => 'succeeded',
          (e) => e.message,
        );
        return { closedAfterSuccess, message, closedAfterFailure: made.length > 0 && made.every((b) => b.width === 0) };
      } finally {
        trace.restore();
      }
    });
    assert.equal(out.closedAfterSuccess, true);
    assert.notEqual(out.message, 'succeeded');
    assert.equal(out.closedAfterFailure, true);
  });
});
