import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { bundleForPage } from './native.mjs';
import { pngBytes } from './png-bytes.mjs';

let home;
let app;
before(async () => {
  home = freshHome();
  app = await launch(home);
  // The batch pool bundled for the page; its workers are the program's own built worker script.
  await app.page.addScriptTag({ content: await bundleForPage('web/pipeline/process-with-workers.ts', 'batchPool') });
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

/** A PNG whose header declares 30000×30000 RGBA pixels, with only its first rows of data. */
function hugeDeclaredPng() {
  return pngBytes({ width: 30000, height: 30000, colourType: 6, rows: Buffer.alloc((30000 * 4 + 1) * 4), complete: false });
}

/** A JPEG that carries 16 MB of EXIF-like application segments before its picture. */
function jpegWithHugeExif(jpeg) {
  const segment = Buffer.alloc(65535 + 2);
  segment.set([0xff, 0xe1, 0xff, 0xff]);
  segment.write('Exif\0\0', 4, 'latin1');
  const count = Math.ceil((16 * 1024 * 1024) / segment.length);
  return Buffer.concat([jpeg.subarray(0, 2), ...Array.from({ length: count }, () => segment), jpeg.subarray(2)]);
}

function makeFiles(dir) {
  mkdirSync(dir, { recursive: true });
  const convert = (name, ...args) => {
    execFileSync('convert', [...args, join(dir, name)]);
    return name;
  };
  const good = [
    convert('photo-1.jpg', '-seed', '1', '-size', '640x480', 'plasma:fractal', '-quality', '90'),
    convert('photo-2.jpg', '-seed', '2', '-size', '480x640', 'plasma:fractal', '-quality', '90'),
    convert('photo-3.png', '-seed', '3', '-size', '320x200', 'plasma:fractal'),
    convert('deep-16bit.png', '-size', '64x48', 'gradient:red-blue', '-depth', '16'),
    convert('cmyk.jpg', '-seed', '4', '-size', '120x90', 'plasma:fractal', '-colorspace', 'CMYK', '-quality', '90'),
    convert('animated.gif', '-size', '40x30', 'xc:red', 'xc:green', 'xc:blue', '-set', 'delay', '10', '-loop', '0'),
  ];
  writeFileSync(join(dir, 'big-exif.jpg'), jpegWithHugeExif(readFileSync(join(dir, 'photo-1.jpg'))));
  good.push('big-exif.jpg');
  const bad = ['empty.jpg', 'notes.jpg', 'cut.jpg', 'huge-declared.png', 'script.svg'];
  writeFileSync(join(dir, 'empty.jpg'), '');
  writeFileSync(join(dir, 'notes.jpg'), 'This is a shopping list, not a photo.\n');
  writeFileSync(join(dir, 'cut.jpg'), readFileSync(join(dir, 'photo-2.jpg')).subarray(0, 300));
  writeFileSync(join(dir, 'huge-declared.png'), hugeDeclaredPng());
  writeFileSync(
    join(dir, 'script.svg'),
    '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><script>window.svgRan = true</script><rect width="40" height="40"/></svg>',
  );
  return { good, bad };
}

describe('a hostile batch in the real program', { timeout: 240000 }, () => {
  it('gives every good file its result and every bad file its own error, one outcome a file', async () => {
    const dir = join(home.home, 'hostile');
    const { good, bad } = makeFiles(dir);
    assert.ok(readFileSync(join(dir, 'big-exif.jpg')).length > 16 * 1024 * 1024);
    assert.match(execFileSync('identify', ['-format', '%[colorspace] %z', join(dir, 'cmyk.jpg')], { encoding: 'utf8' }), /^CMYK/);
    assert.match(execFileSync('identify', ['-format', '%z', join(dir, 'deep-16bit.png')], { encoding: 'utf8' }), /^16/);
    // Good and bad interleaved, as a careless drop would give them.
    const order = good.flatMap((name, i) => (i < bad.length ? [name, bad[i]] : [name]));
    await app.page.evaluate(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.multiple = true;
      input.id = 'hostile-input';
      document.body.append(input);
    });
    await app.page.setInputFiles('#hostile-input', order.map((name) => join(dir, name)));

    const out = await app.page.evaluate(async () => {
      const files = [...document.getElementById('hostile-input').files];
      const spawn = () => new Worker('assets/worker-ByvoPxkz.js', { type: 'module' });
      const progress = [];
      const report = await window.batchPool.processWithWorkers(
        files,
        { output: { format: 'image/webp', quality: 0.8 } },
        (done, total, name) => progress.push(name),
        4,
        spawn,
      );
      const results = [];
      for (const r of report.results) {
        const bitmap = await createImageBitmap(r.blob);
        results.push({ sourceName: r.sourceName, type: r.blob.type, record: [r.width, r.height], file: [bitmap.width, bitmap.height] });
        bitmap.close();
      }
      return { results, errors: report.errors, progress, svgRan: window.svgRan === true };
    });

    assert.deepEqual(out.results.map((r) => r.sourceName), order.filter((name) => good.includes(name)));
    assert.deepEqual(out.errors.map((e) => e.name), order.filter((name) => bad.includes(name)));
    for (const error of out.errors) assert.ok(error.message.length > 0, error.name);
    assert.match(out.errors.find((e) => e.name === 'huge-declared.png').message, /^图片尺寸 30000×30000 超出画布上限/);
    assert.deepEqual([...out.progress].sort(), [...order].sort());
    for (const r of out.results) {
      assert.equal(r.type, 'image/webp', r.sourceName);
      assert.deepEqual(r.file, r.record, r.sourceName);
    }
    const sizeOf = Object.fromEntries(out.results.map((r) => [r.sourceName, r.record]));
    assert.deepEqual(sizeOf['photo-2.jpg'], [480, 640]);
    assert.deepEqual(sizeOf['big-exif.jpg'], [640, 480]);
    assert.equal(out.svgRan, false);
  });
});
