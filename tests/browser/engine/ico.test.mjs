import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { identifyFrames, magickPixel, readIcoDirectory } from '../ico-reader.mjs';

let harness;
let dir;
before(async () => {
  harness = await openHarness();
  dir = mkdtempSync(join(tmpdir(), 'velmora-ico-'));
});
after(async () => {
  await harness.close();
  rmSync(dir, { recursive: true, force: true });
});

/**
 * renderIco over a 400×300 surface whose top 60 rows are transparent and whose
 * rest is red on the left half and blue on the right; the icon file lands on disk.
 */
async function renderIcoFile(sizes, name) {
  const base64 = await harness.page.evaluate(async (sizes) => {
    const { renderIco } = await import('/web/engine/ico.ts');
    const { base64Of } = await import('/tests/browser/page-tools.ts');
    const surface = new OffscreenCanvas(400, 300);
    const context = surface.getContext('2d');
    context.fillStyle = '#ff0000';
    context.fillRect(0, 60, 200, 240);
    context.fillStyle = '#0000ff';
    context.fillRect(200, 60, 200, 240);
    const ico = await renderIco(surface, sizes);
    if (ico.type !== 'image/x-icon') throw new Error(`type ${ico.type}`);
    return base64Of(ico);
  }, sizes);
  const path = join(dir, name);
  writeFileSync(path, Buffer.from(base64, 'base64'));
  return path;
}

describe('renderIco', () => {
  const cases = [
    ['the workbench sizes', [16, 32, 48, 256], [16, 32, 48, 256]],
    ['sizes rounded a half up and limited to 1..256, kept in order with repeats', [300, 0, -4, 15.5, 32, 32, 256], [256, 1, 1, 16, 32, 32, 256]],
  ];
  for (const [title, sizes, edges] of cases) {
    it(`${title}: directory, images and file length agree`, async () => {
      const path = await renderIcoFile(sizes, `icon-${edges.length}.ico`);
      const ico = readIcoDirectory(path);
      assert.deepEqual([ico.reserved, ico.type, ico.count], [0, 1, edges.length]);
      let offset = 6 + 16 * edges.length;
      ico.entries.forEach((entry, i) => {
        const byte = edges[i] === 256 ? 0 : edges[i];
        assert.deepEqual(
          [entry.width, entry.height, entry.colours, entry.reserved, entry.planes, entry.bits],
          [byte, byte, 0, 0, 1, 32],
          `entry ${i}`,
        );
        assert.equal(entry.offset, offset, `entry ${i} starts right after the one before`);
        assert.equal(entry.png, true, `entry ${i} holds a whole PNG`);
        assert.deepEqual([entry.pngWidth, entry.pngHeight], [edges[i], edges[i]]);
        offset += entry.size;
      });
      assert.equal(offset, ico.length);
      assert.deepEqual(
        identifyFrames(path),
        edges.map((e) => `${e} ${e}`),
      );
    });
  }

  it('squeezes the image into the square and keeps its transparency', async () => {
    const path = await renderIcoFile([16, 256], 'squeeze.ico');
    // 60 of 300 rows are transparent: the top fifth of the square, not cropped or padded.
    assert.equal(magickPixel(path, 0, 8, 1)[3], 0);
    assert.deepEqual(magickPixel(path, 0, 3, 10), [255, 0, 0, 255]);
    assert.deepEqual(magickPixel(path, 0, 12, 10), [0, 0, 255, 255]);
    assert.equal(magickPixel(path, 1, 128, 50)[3], 0);
    assert.deepEqual(magickPixel(path, 1, 127, 52), [255, 0, 0, 255]);
    assert.deepEqual(magickPixel(path, 1, 129, 255), [0, 0, 255, 255]);
  });
});
