import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { exifRotatedJpeg } from '../fixtures.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

const run = (fn, arg) => harness.page.evaluate(fn, arg);

describe('decodeImage', () => {
  it('applies EXIF orientation: a portrait photo stored on its side decodes as portrait', async () => {
    const out = await run(async (jpeg) => {
      const { decodeImage } = await import('/web/engine/decode.ts');
      const { fileFromBase64, surfacePixels } = await import('/tests/browser/page-tools.ts');
      const bitmap = await decodeImage(fileFromBase64(jpeg, 'p.jpg', 'image/jpeg'));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      const px = surfacePixels(canvas);
      return { width: bitmap.width, height: bitmap.height, top: px.at(10, 5), bottom: px.at(10, 34) };
    }, exifRotatedJpeg());
    assert.equal(out.width, 20);
    assert.equal(out.height, 40);
    // Orientation 6: the stored left (red) half is on top once upright.
    assert.ok(out.top[0] > 200 && out.top[2] < 60, `top ${out.top}`);
    assert.ok(out.bottom[2] > 200 && out.bottom[0] < 60, `bottom ${out.bottom}`);
  });

  it('fails with the decoder reason for bytes that are not an image', async () => {
    const message = await run(async () => {
      const { decodeImage } = await import('/web/engine/decode.ts');
      return decodeImage(new File(['not an image'], 'a.png')).then(
        () => 'decoded',
        (e) => e.message,
      );
    });
    assert.match(message, /^无法解码图片:\S/);
  });
});

describe('surfaces and contexts', () => {
  it('gives one context per surface, with its state kept', async () => {
    const out = await run(async () => {
      const { createSurface, getContext2D, isOffscreenSurface } = await import('/web/engine/surface.ts');
      const surface = createSurface(3, 2);
      const first = getContext2D(surface);
      first.globalAlpha = 0.25;
      return { same: first === getContext2D(surface), alpha: getContext2D(surface).globalAlpha, off: isOffscreenSurface(surface), w: surface.width, h: surface.height };
    });
    assert.deepEqual(out, { same: true, alpha: 0.25, off: true, w: 3, h: 2 });
  });

  it('reports a surface that gives no 2D context', async () => {
    const message = await run(async () => {
      const { getContext2D } = await import('/web/engine/surface.ts');
      const canvas = new OffscreenCanvas(4, 4);
      canvas.getContext('bitmaprenderer');
      try {
        getContext2D(canvas);
        return 'got one';
      } catch (e) {
        return e.message;
      }
    });
    assert.equal(message, '无法创建 Canvas 2D 上下文');
  });

  it('reports a page canvas whose encoding delivers no image', async () => {
    const message = await run(async () => {
      const { encodeSurface } = await import('/web/engine/surface.ts');
      const canvas = document.createElement('canvas');
      canvas.width = 0;
      canvas.height = 0;
      return encodeSurface(canvas, 'image/webp', 0.8).then(
        () => 'encoded',
        (e) => e.message,
      );
    });
    assert.equal(message, '编码为 image/webp 失败');
  });

  it('encodes a page canvas element as the type asked for', async () => {
    const kind = await run(async () => {
      const { encodeSurface } = await import('/web/engine/surface.ts');
      const { sniff } = await import('/tests/browser/page-tools.ts');
      const canvas = document.createElement('canvas');
      canvas.width = 5;
      canvas.height = 5;
      return sniff(await encodeSurface(canvas, 'image/jpeg', 0.5));
    });
    assert.equal(kind, 'jpeg');
  });
});

describe('applyCrop and applyTransform', () => {
  // A 40×30 source whose four 20×15 quadrants are red, green, blue and white
  // (top-left, top-right, bottom-left, bottom-right).
  const quadrantCase = (spec) =>
    run(async (spec) => {
      const { applyTransform } = await import('/web/engine/transform.ts');
      const { makePng, surfacePixels } = await import('/tests/browser/page-tools.ts');
      const colours = [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [255, 255, 255, 255]];
      const file = await makePng('q.png', 40, 30, (x, y) => colours[(y < 15 ? 0 : 2) + (x < 20 ? 0 : 1)]);
      const bitmap = await createImageBitmap(file);
      const surface = applyTransform(bitmap, spec);
      bitmap.close();
      const px = surfacePixels(surface);
      const name = (p) => ['red', 'green', 'blue', 'white'][colours.findIndex((c) => c.every((v, i) => v === p[i]))] ?? String(p);
      return {
        size: [surface.width, surface.height],
        corners: [name(px.at(0, 0)), name(px.at(surface.width - 1, 0)), name(px.at(0, surface.height - 1)), name(px.at(surface.width - 1, surface.height - 1))],
      };
    }, spec);

  const cases = [
    ['no transform', undefined, [40, 30], ['red', 'green', 'blue', 'white']],
    ['angle 0 without flips', { rotate: 0 }, [40, 30], ['red', 'green', 'blue', 'white']],
    ['90°: top-left goes to the top-right', { rotate: 90 }, [30, 40], ['blue', 'red', 'white', 'green']],
    ['180°: top-left goes to the bottom-right', { rotate: 180 }, [40, 30], ['white', 'blue', 'green', 'red']],
    ['270°: top-left goes to the bottom-left', { rotate: 270 }, [30, 40], ['green', 'white', 'red', 'blue']],
    ['flipH with 90°: mirrored first, then turned', { rotate: 90, flipH: true }, [30, 40], ['white', 'green', 'blue', 'red']],
    ['flipV alone', { flipV: true }, [40, 30], ['blue', 'white', 'red', 'green']],
    ['rotate plus rotateFree add up', { rotate: 90, rotateFree: 90 }, [40, 30], ['white', 'blue', 'green', 'red']],
  ];
  for (const [title, spec, size, corners] of cases) {
    it(title, async () => {
      assert.deepEqual(await quadrantCase(spec), { size, corners });
    });
  }

  it('without a crop hands back the bitmap itself; a full crop copies it 1:1', async () => {
    const out = await run(async () => {
      const { applyCrop } = await import('/web/engine/transform.ts');
      const { makePng, surfacePixels } = await import('/tests/browser/page-tools.ts');
      const file = await makePng('c.png', 7, 5, (x, y) => [x * 30, y * 50, 7, 255]);
      const bitmap = await createImageBitmap(file);
      const same = applyCrop(bitmap, undefined) === bitmap;
      const copy = applyCrop(bitmap, { x: 0, y: 0, width: 1, height: 1 });
      const part = applyCrop(bitmap, { x: 0.5, y: 0.4, width: 0.3, height: 1 });
      bitmap.close();
      const px = surfacePixels(copy);
      const pp = surfacePixels(part);
      return { same, copySize: [copy.width, copy.height], copyPixel: px.at(6, 4), partSize: [part.width, part.height], partOrigin: pp.at(0, 0) };
    });
    assert.deepEqual(out, { same: true, copySize: [7, 5], copyPixel: [180, 200, 7, 255], partSize: [2, 3], partOrigin: [120, 100, 7, 255] });
  });

  it('a free angle leaves transparent corners: JPEG shows the background, PNG and WebP keep them', async () => {
    const out = await run(async () => {
      const { applyTransform } = await import('/web/engine/transform.ts');
      const { encodeOutput } = await import('/web/engine/encode.ts');
      const { normalizeOutputSpec } = await import('/web/engine/output-spec.ts');
      const { makePng, readPixels, surfacePixels } = await import('/tests/browser/page-tools.ts');
      const bitmap = await createImageBitmap(await makePng('s.png', 400, 300, () => [0, 128, 0, 255]));
      const surface = applyTransform(bitmap, { rotateFree: 30 });
      bitmap.close();
      const corner = async (format, extra = {}) => (await readPixels(await encodeOutput(surface, normalizeOutputSpec({ format, quality: 0.9, ...extra })))).at(1, 1);
      return {
        size: [surface.width, surface.height],
        surfaceCorner: surfacePixels(surface).at(0, 0),
        jpeg: await corner('image/jpeg'),
        jpegBlack: await corner('image/jpeg', { jpegBackground: '#000000' }),
        png: await corner('image/png'),
        webp: await corner('image/webp'),
        afterCorner: surfacePixels(surface).at(0, 0),
      };
    });
    assert.deepEqual(out.size, [496, 460]);
    assert.deepEqual(out.surfaceCorner, [0, 0, 0, 0]);
    assert.ok(out.jpeg.slice(0, 3).every((v) => v >= 250), `jpeg corner ${out.jpeg}`);
    assert.ok(out.jpegBlack.slice(0, 3).every((v) => v <= 5), `jpeg black corner ${out.jpegBlack}`);
    assert.equal(out.png[3], 0);
    assert.equal(out.webp[3], 0);
    assert.deepEqual(out.afterCorner, [0, 0, 0, 0], 'encoding JPEG must not change the surface');
  });

  it('a JPEG flattened in place shows the pixels of the JPEG flattened on a copy, edges and half-transparent pixels included', async () => {
    // [background, alpha of the picture's pixels]
    const cases = [
      ['#ffffff', 255],
      ['#ffffff', 0],
      ['#203040', 128],
      ['rgb(250, 10, 90)', 37],
    ];
    const out = await run(async (cases) => {
      const { encodeOutput } = await import('/web/engine/encode.ts');
      const { normalizeOutputSpec } = await import('/web/engine/output-spec.ts');
      const { makePng, readPixels } = await import('/tests/browser/page-tools.ts');
      const rows = [];
      for (const [jpegBackground, alpha] of cases) {
        const bitmap = await createImageBitmap(await makePng('t.png', 61, 47, (x, y) => [x * 4, y * 5, (x * y) & 255, alpha]));
        const surface = () => {
          const canvas = new OffscreenCanvas(61, 47);
          canvas.getContext('2d').drawImage(bitmap, 0, 0);
          return canvas;
        };
        const output = normalizeOutputSpec({ format: 'image/jpeg', quality: 0.9, jpegBackground });
        const onCopy = await readPixels(await encodeOutput(surface(), output));
        const inPlace = await readPixels(await encodeOutput(surface(), output, { flattenInPlace: true }));
        bitmap.close();
        let most = 0;
        for (let y = 0; y < 47; y++)
          for (let x = 0; x < 61; x++) onCopy.at(x, y).forEach((v, c) => (most = Math.max(most, Math.abs(v - inPlace.at(x, y)[c]))));
        rows.push(most);
      }
      return rows;
    }, cases);
    // The two blends may round a level apart, which the JPEG encode may carry a level further.
    for (const [i, most] of out.entries()) assert.ok(most <= 2, `${cases[i]}: ${most} levels apart`);
  });

  it('blends a half-transparent pixel over the JPEG background', async () => {
    const pixel = await run(async () => {
      const { encodeOutput } = await import('/web/engine/encode.ts');
      const { makePng, readPixels } = await import('/tests/browser/page-tools.ts');
      const bitmap = await createImageBitmap(await makePng('h.png', 16, 16, () => [0, 0, 0, 128]));
      const surface = new OffscreenCanvas(16, 16);
      surface.getContext('2d').drawImage(bitmap, 0, 0);
      bitmap.close();
      const blob = await encodeOutput(surface, { format: 'image/jpeg', quality: 1, jpegBackground: '#ffffff' });
      return (await readPixels(blob)).at(8, 8);
    });
    for (const v of pixel.slice(0, 3)) assert.ok(Math.abs(v - 127) <= 3, `blended ${pixel}`);
    assert.equal(pixel[3], 255);
  });
});
