import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';

let harness;
let dir;
before(async () => {
  harness = await openHarness();
  dir = mkdtempSync(join(tmpdir(), 'velmora-sizes-'));
});
after(async () => {
  await harness.close();
  rmSync(dir, { recursive: true, force: true });
});

/** A JPEG whose frame header follows `count` application segments of 65533 bytes each. */
function jpegAfterLargeSegments(path, count) {
  const jpeg = readFileSync(path);
  const segment = Buffer.alloc(65535);
  segment.set([0xff, 0xe2, 0xff, 0xfd]);
  return Buffer.concat([jpeg.subarray(0, 2), ...Array.from({ length: count }, () => segment), jpeg.subarray(2)]);
}

function made(name, ...command) {
  const path = join(dir, name);
  execFileSync(command[0], [...command.slice(1), path]);
  return path;
}

describe('declaredSize reads the header without decoding', () => {
  it('gives the size identify reads, for every format the batch takes', async () => {
    const cases = [
      ['png', made('a.png', 'convert', '-size', '37x21', 'xc:red')],
      ['baseline jpeg', made('a.jpg', 'convert', '-size', '45x13', 'plasma:')],
      ['progressive jpeg', made('p.jpg', 'convert', '-size', '46x14', 'plasma:', '-interlace', 'Plane')],
      ['gif', made('a.gif', 'convert', '-size', '17x9', 'xc:blue')],
      ['bmp', made('a.bmp', 'convert', '-size', '19x5', 'xc:green')],
      ['webp lossy', made('a.webp', 'convert', '-size', '31x7', 'plasma:', '-quality', '80')],
      ['webp lossless', made('l.webp', 'convert', '-size', '33x8', 'xc:red', '-define', 'webp:lossless=true')],
      ['webp with alpha', made('x.webp', 'convert', '-size', '35x9', 'xc:#ff000080', '-define', 'webp:alpha-quality=50')],
    ].map(([title, path]) => [title, path, readFileSync(path)]);
    const big = jpegAfterLargeSegments(cases[1][1], 260);
    cases.push(['jpeg after 16 MB of segments', null, big]);
    const expected = cases.map(([, path]) =>
      (path === null ? [45, 13] : execFileSync('identify', ['-format', '%w %h', path], { encoding: 'utf8' }).split(' ').map(Number)),
    );
    const inputs = [...cases.map(([title, , bytes]) => [title, bytes.toString('base64')]), ['text', Buffer.from('hello').toString('base64')], ['empty', '']];
    const out = await harness.page.evaluate(async (inputs) => {
      const { declaredSize } = await import('/web/engine/declared-size.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const sizes = [];
      for (const [title, base64] of inputs) {
        const size = await declaredSize(tools.fileFromBase64(base64, title, ''));
        sizes.push([title, size === undefined ? null : [size.width, size.height]]);
      }
      return sizes;
    }, inputs);
    assert.ok(big.length > 16 * 1024 * 1024);
    assert.deepEqual(out, [...cases.map(([title], i) => [title, expected[i]]), ['text', null], ['empty', null]]);
  });

  it("reads a photo's header in one read of the file, EXIF and all", async () => {
    // A camera's EXIF block: orientation, make, GPS and a 160×120 preview, some 10 KB.
    const photo = made('exif.jpg', 'convert', '-size', '640x480', 'plasma:', '-quality', '90');
    const preview = made('preview.jpg', 'convert', '-size', '160x120', 'plasma:', '-quality', '90');
    execFileSync('exiftool', ['-q', '-overwrite_original', '-Orientation#=6', '-Make=Velmora Test', '-GPSLatitude=48.85', '-GPSLatitudeRef=N', `-ThumbnailImage<=${preview}`, photo]);
    const reads = await harness.page.evaluate(async (base64) => {
      const { declaredSize } = await import('/web/engine/declared-size.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const file = tools.fileFromBase64(base64, 'exif.jpg', 'image/jpeg');
      let slices = 0;
      const slice = Blob.prototype.slice;
      Blob.prototype.slice = function (...args) {
        slices++;
        return slice.apply(this, args);
      };
      try {
        const size = await declaredSize(file);
        return { size: [size.width, size.height], slices };
      } finally {
        Blob.prototype.slice = slice;
      }
    }, readFileSync(photo).toString('base64'));
    assert.deepEqual(reads, { size: [640, 480], slices: 1 });
  });
});

describe('an image no canvas could hold', () => {
  it('is refused from its header before it is decoded', async () => {
    const out = await harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { countingDecodes } = await import('/tests/browser/page-tools.ts');
      const head = new Uint8Array(33);
      head.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
      new DataView(head.buffer).setUint32(16, 30000);
      new DataView(head.buffer).setUint32(20, 30000);
      const file = new File([head], 'huge.png', { type: 'image/png' });
      return countingDecodes(() => processFile(file, { output: { format: 'image/png' } }).then(() => 'succeeded', (e) => e.message));
    });
    assert.match(out.result, /^图片尺寸 30000×30000 超出画布上限/);
    assert.equal(out.decodes, 0);
  });

  it('gives the size upright as the engine decodes it, for each EXIF orientation and byte order', async () => {
    const cases = [];
    for (const [order, flag] of [
      ['big-endian', 'MM'],
      ['little-endian', 'II'],
    ]) {
      for (const orientation of [1, 3, 5, 6, 7, 8]) {
        const path = made(`o${orientation}-${flag}.jpg`, 'convert', '-size', '40x16', 'plasma:', '-quality', '90');
        execFileSync('exiftool', ['-q', '-overwrite_original', `-ExifByteOrder=${flag === 'II' ? 'Little-endian' : 'Big-endian'}`, `-Orientation#=${orientation}`, '-Make=Velmora Test', path]);
        cases.push([`${order} orientation ${orientation}`, readFileSync(path).toString('base64')]);
      }
    }
    cases.push(['png', readFileSync(made('u.png', 'convert', '-size', '40x16', 'xc:red')).toString('base64')]);
    const out = await harness.page.evaluate(async (cases) => {
      const { declaredUprightSize } = await import('/web/engine/declared-size.ts');
      const { decodeImage } = await import('/web/engine/decode.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const rows = [];
      for (const [title, base64] of cases) {
        const file = tools.fileFromBase64(base64, title, '');
        const size = await declaredUprightSize(file);
        const bitmap = await decodeImage(file);
        rows.push([title, [size.width, size.height], [bitmap.width, bitmap.height]]);
        bitmap.close();
      }
      return rows;
    }, cases);
    for (const [title, declared, decoded] of out) assert.deepEqual(declared, decoded, title);
    assert.deepEqual(
      out.map(([, declared]) => declared.join('×')),
      ['40×16', '40×16', '16×40', '16×40', '16×40', '16×40', '40×16', '40×16', '16×40', '16×40', '16×40', '16×40', '40×16'],
    );
  });
});

describe('every header variant of BMP and GIF', () => {
  it('reaches the decoder with its true size, and comes out of the pipeline at it', async () => {
    const writer = fileURLToPath(new URL('../../support/header-variants.py', import.meta.url));
    const variants = JSON.parse(execFileSync('python3', [writer, dir], { encoding: 'utf8' }));
    const inputs = variants.map(([name]) => [name, readFileSync(join(dir, name)).toString('base64')]);
    const out = await harness.page.evaluate(async (inputs) => {
      const { declaredSize } = await import('/web/engine/declared-size.ts');
      const { decodeImage } = await import('/web/engine/decode.ts');
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const tools = await import('/tests/browser/page-tools.ts');
      const rows = [];
      for (const [name, base64] of inputs) {
        const file = tools.fileFromBase64(base64, name, '');
        const declared = await declaredSize(file);
        const bitmap = await decodeImage(file);
        const decoded = `${bitmap.width}×${bitmap.height}`;
        bitmap.close();
        const output = await processFile(file, { output: { format: 'image/png' } }).then(
          (result) => `${result.width}×${result.height}`,
          (error) => error.message,
        );
        rows.push([name, declared === undefined ? 'none' : `${declared.width}×${declared.height}`, decoded, output]);
      }
      return rows;
    }, inputs);
    const expected = variants.map(([name, width, height]) => {
      const size = `${width}×${height}`;
      // Wider than a canvas: refused by its true size before it is decoded.
      return [name, size, size, width > 32767 ? `图片尺寸 ${size} 超出画布上限(每边最多 32767 像素,总共最多 268,435,456 像素),任何输出格式都无法保存` : size];
    });
    assert.deepEqual(out, expected);
  });
});
