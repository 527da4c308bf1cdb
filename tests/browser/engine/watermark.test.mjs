import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';

let harness;
before(async () => {
  harness = await openHarness();
});
after(() => harness.close());

/**
 * Draws `spec` with drawWatermark on a transparent surface made in the page; a logo
 * of logo.width × logo.height opaque green is made there when `logo` is given.
 * Reports the box of pixels with alpha above `threshold`, a few probed pixels, and
 * what the call threw.
 */
function drawIn({ width, height, spec, logo, probes = [], threshold = 127, prepare }) {
  return harness.page.evaluate(
    async ({ width, height, spec, logo, probes, threshold, prepare }) => {
      const { drawWatermark } = await import('/web/engine/watermark.ts');
      const { makePng, surfacePixels } = await import('/tests/browser/page-tools.ts');
      const surface = new OffscreenCanvas(width, height);
      const context = surface.getContext('2d');
      if (prepare) new Function('context', prepare)(context);
      const image = logo ? await makePng('logo.png', logo.width, logo.height, () => [0, 200, 0, 255]) : spec.image;
      let error;
      try {
        await drawWatermark(surface, { ...spec, ...(logo && { image }) });
      } catch (e) {
        error = e.message;
      }
      const px = surfacePixels(surface);
      let box = null;
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
          if (px.at(x, y)[3] <= threshold) continue;
          box ??= { left: x, top: y, right: x, bottom: y };
          box = { left: Math.min(box.left, x), top: box.top, right: Math.max(box.right, x), bottom: y };
        }
      }
      const extent = box && { x: box.left, y: box.top, width: box.right - box.left + 1, height: box.bottom - box.top + 1 };
      return { error, extent, probes: probes.map(([x, y]) => px.at(x, y)) };
    },
    { width, height, spec, logo, probes, threshold, prepare },
  );
}

const centreOf = (e) => [e.x + e.width / 2, e.y + e.height / 2];
const near = (actual, expected, tolerance, what) =>
  assert.ok(
    actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance),
    `${what}: ${actual} is not within ${tolerance} of ${expected}`,
  );

describe('text watermark, point layout', () => {
  const text = { kind: 'text', layout: 'point', fontSize: 40, color: '#ff0000', opacity: 1 };
  // The box is the ink's ascent plus descent; "HH" has no ink below the baseline,
  // so its descent is a quarter of the size and the ink sits 5 px above the point.
  const cases = [
    ['measured ascent and descent centre the ink on the point', 'gyp', [50, 60]],
    ['no ink below the baseline lifts the ink by an eighth of the size', 'HH', [50, 55]],
    ['spaces around the text are not drawn', ' \u3000 HH\n\t', [50, 55]],
  ];
  for (const [title, words, centre] of cases) {
    it(title, async () => {
      // A transform and alpha left on the surface must not move or fade the mark.
      const out = await drawIn({ width: 200, height: 120, spec: { ...text, text: words, x: 0.25, y: 0.5 }, prepare: 'context.translate(37, 11); context.scale(2, 2); context.globalAlpha = 0.3;' });
      assert.equal(out.error, undefined);
      near(centreOf(out.extent), centre, 1.5, 'ink centre');
      assert.ok(out.extent.width < 90, `one "HH" or "gyp" wide, got ${out.extent.width}`);
    });
  }

  it('turns clockwise about its own centre: 90° stands the text up, its ink shifted to the right', async () => {
    const out = await drawIn({ width: 240, height: 240, spec: { ...text, text: 'HHHHHH', angle: 90 } });
    assert.ok(out.extent.height > 3 * out.extent.width, `standing, got ${out.extent.width}×${out.extent.height}`);
    near(centreOf(out.extent), [125, 120], 1.5, 'ink centre');
  });

  const nothing = [
    ['white space only', { text: ' \u3000\n\t ' }],
    ['no text', { text: undefined }],
    ['a font size of 0', { text: 'HH', fontSize: 0 }],
    ['a negative font size', { text: 'HH', fontSize: -5 }],
  ];
  for (const [title, fields] of nothing) {
    it(`${title} draws nothing and raises nothing`, async () => {
      const out = await drawIn({ width: 60, height: 40, spec: { ...text, ...fields }, threshold: 0 });
      assert.deepEqual(out, { error: undefined, extent: null, probes: [] });
    });
  }
});

describe('logo watermark', () => {
  const logo500x250 = { width: 500, height: 250 };
  const point = { kind: 'image', layout: 'point', opacity: 1 };
  const sizeCases = [
    ['the default scale is a fifth of the output width', 1000, 600, {}, { x: 400, y: 250, width: 200, height: 100 }],
    ['scale 0 draws 1 pixel', 1001, 601, { scale: 0 }, { x: 500, y: 300, width: 1, height: 1 }],
    ['scale 1.5 draws as wide as the output', 1000, 600, { scale: 1.5 }, { x: 0, y: 50, width: 1000, height: 500 }],
    ['x 1.2 and y −0.1 centre it on the top-right corner', 1000, 600, { x: 1.2, y: -0.1 }, { x: 900, y: 0, width: 100, height: 50 }],
    ['the point layout ignores the margin', 1000, 600, { margin: 300 }, { x: 400, y: 250, width: 200, height: 100 }],
  ];
  for (const [title, width, height, fields, extent] of sizeCases) {
    it(title, async () => {
      const out = await drawIn({ width, height, logo: logo500x250, spec: { ...point, ...fields } });
      assert.deepEqual(out.extent, extent);
    });
  }

  const opacityCases = [
    ['an absent opacity draws at half alpha', undefined, 128],
    ['opacity 1.5 acts as 1', 1.5, 255],
    ['opacity −0.2 leaves nothing visible', -0.2, 0],
  ];
  for (const [title, opacity, alpha] of opacityCases) {
    it(title, async () => {
      const out = await drawIn({ width: 100, height: 100, logo: { width: 10, height: 10 }, spec: { ...point, opacity }, probes: [[50, 50]] });
      assert.ok(Math.abs(out.probes[0][3] - alpha) <= 1, `alpha ${out.probes[0][3]}`);
    });
  }

  it('a tiled logo at 45° covers all four corners and the centre', async () => {
    const corners = [[0, 0], [299, 0], [0, 199], [299, 199], [150, 100]];
    const out = await drawIn({ width: 300, height: 200, logo: { width: 20, height: 10 }, spec: { kind: 'image', layout: 'tile', scale: 0.1, margin: 0, angle: 45, opacity: 1 }, probes: corners });
    for (const [i, p] of out.probes.entries()) assert.ok(p[1] > 150 && p[3] > 200, `pixel ${corners[i]} is ${p}`);
  });

  it('tiles with gaps of the margin, a negative margin acting as 0', async () => {
    // A 30×15 mark from the centre: margin 10 steps by 40, so 35 px right of the centre is a gap.
    const probe = [[185, 105]];
    const spaced = await drawIn({ width: 300, height: 200, logo: { width: 20, height: 10 }, spec: { kind: 'image', layout: 'tile', scale: 0.1, margin: 10, opacity: 1 }, probes: probe });
    const packed = await drawIn({ width: 300, height: 200, logo: { width: 20, height: 10 }, spec: { kind: 'image', layout: 'tile', scale: 0.1, margin: -10, opacity: 1 }, probes: probe });
    assert.equal(spaced.probes[0][3], 0);
    assert.equal(packed.probes[0][3], 255);
  });

  it('refuses a grid too dense to draw, before drawing anything', async () => {
    const out = await drawIn({ width: 1200, height: 1200, logo: { width: 8, height: 8 }, spec: { kind: 'image', layout: 'tile', scale: 0, margin: 0 }, threshold: 0 });
    assert.match(out.error, /^平铺水印过密:需要绘制 \d+ 个水印,最多 1000000 个,请增大水印尺寸或间距$/);
    assert.equal(out.extent, null);
  });
});

describe('logo decoding and missing logos', () => {
  const missing = [
    ['no logo', undefined],
    ['a logo of 0 bytes', 'empty'],
  ];
  for (const [title, image] of missing) {
    it(`${title} fails with the missing-logo message before drawing`, async () => {
      const out = await harness.page.evaluate(async (image) => {
        const { drawWatermark } = await import('/web/engine/watermark.ts');
        const surface = new OffscreenCanvas(4, 4);
        const spec = { kind: 'image', layout: 'tile', ...(image === 'empty' && { image: new Blob([]) }) };
        return drawWatermark(surface, spec).then(
          () => 'drawn',
          (e) => e.message,
        );
      }, image);
      assert.equal(out, '图片水印未选择水印图片,请在面板中上传透明 PNG');
    });
  }

  it('decodes one logo object once for every use, also uses that overlap', async () => {
    const out = await harness.page.evaluate(async () => {
      const { drawWatermark } = await import('/web/engine/watermark.ts');
      const { countingDecodes, makePng } = await import('/tests/browser/page-tools.ts');
      const logo = await makePng('logo.png', 6, 6, () => [9, 9, 9, 255]);
      const twin = new Blob([logo]);
      const draw = (image) => drawWatermark(new OffscreenCanvas(20, 20), { kind: 'image', layout: 'point', image });
      const same = await countingDecodes(async () => {
        await Promise.all([draw(logo), draw(logo)]);
        await draw(logo);
      });
      const other = await countingDecodes(() => draw(twin));
      return { sameLogo: same.decodes, twin: other.decodes };
    });
    assert.deepEqual(out, { sameLogo: 1, twin: 1 });
  });

  it("a logo that is not an image fails with the decoder's own message, every time, decoded once", async () => {
    const out = await harness.page.evaluate(async () => {
      const { drawWatermark } = await import('/web/engine/watermark.ts');
      const { countingDecodes } = await import('/tests/browser/page-tools.ts');
      const own = await createImageBitmap(new Blob(['not an image'])).then(
        () => 'decoded',
        (e) => e.message,
      );
      const logo = new Blob(['not an image either'], { type: 'image/png' });
      const use = () => drawWatermark(new OffscreenCanvas(8, 8), { kind: 'image', layout: 'point', image: logo }).then(() => 'drawn', (e) => e.message);
      const { result: messages, decodes } = await countingDecodes(async () => [await use(), await use()]);
      return { own, messages, decodes };
    });
    assert.notEqual(out.own, 'decoded');
    assert.deepEqual(out.messages, [out.own, out.own]);
    assert.equal(out.decodes, 1);
  });
});

describe('drawing state', () => {
  const kinds = [
    ['a tiled text', { kind: 'text', layout: 'tile', text: 'Velmora', fontSize: 18, color: '#00ff00', opacity: 0.7, angle: -30 }, false],
    ['a point logo', { kind: 'image', layout: 'point', angle: 10 }, false],
    ['a refused dense grid', { kind: 'image', layout: 'tile', scale: 0, margin: 0 }, true],
  ];
  for (const [title, spec, fails] of kinds) {
    it(`${title} gives the surface back with its transform, alpha, fill colour and font`, async () => {
      const out = await harness.page.evaluate(
        async ({ spec }) => {
          const { drawWatermark } = await import('/web/engine/watermark.ts');
          const { makePng } = await import('/tests/browser/page-tools.ts');
          const surface = new OffscreenCanvas(1200, 1000);
          const context = surface.getContext('2d');
          context.setTransform(2, 0, 0, 0.5, 7, 3);
          context.globalAlpha = 0.3;
          context.fillStyle = '#123456';
          context.font = 'italic 13px serif';
          context.textAlign = 'center';
          context.textBaseline = 'top';
          context.globalCompositeOperation = 'multiply';
          const read = () => {
            const t = context.getTransform();
            return [[t.a, t.b, t.c, t.d, t.e, t.f], context.globalAlpha, context.fillStyle, context.font, context.textAlign, context.textBaseline, context.globalCompositeOperation];
          };
          const before = read();
          const image = await makePng('logo.png', 4, 2, () => [1, 2, 3, 255]);
          const error = await drawWatermark(surface, { ...spec, image }).then(
            () => undefined,
            (e) => e.message,
          );
          return { before, after: read(), error };
        },
        { spec },
      );
      assert.deepEqual(out.after, out.before);
      assert.equal(out.error !== undefined, fails, out.error);
    });
  }
});
