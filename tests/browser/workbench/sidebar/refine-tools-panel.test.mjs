import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openHarness, reactPackages, repoRoot } from '../../harness.mjs';

const shots = join(repoRoot, 'build', 'screenshots', 'refine');
mkdirSync(shots, { recursive: true });
// The canvas probe's stand-in root renders the panel beside the canvas.
const PROBE = '/tests/browser/workbench/canvas/canvas-probe.tsx';

let harness;
let page;
before(async () => {
  harness = await openHarness({ prebundle: reactPackages });
  page = harness.page;
});
after(() => harness.close());

const probe = (fn, arg) =>
  page.evaluate(
    async ({ fn, arg, probePath }) => new Function('p', 'arg', `return (${fn})(p, arg);`)(await import(probePath), arg),
    { fn: fn.toString(), arg, probePath: PROBE },
  );
const readEdit = () => probe((p) => p.readEdit());
const panel = (selector) => page.locator(`#panel ${selector}`);
const button = (text) => panel(`button:has-text("${text}")`);

/** One queued file in single-image mode with the given tool. */
async function start(tool) {
  await page.reload();
  await probe(async (p, tool) => {
    p.mount();
    const canvas = new OffscreenCanvas(64, 48);
    canvas.getContext('2d').fillRect(0, 0, 64, 48);
    p.addFiles([new File([await canvas.convertToBlob()], 'a.png', { type: 'image/png' })]);
    p.set({ mode: 'single', tool });
  }, tool);
}

describe('RefineToolsPanel', () => {
  it('crop page: the clear button is disabled without a crop and clears one', async () => {
    await start('crop');
    assert.ok(await button('清除裁剪').isDisabled());
    await probe((p) => p.setEdit({ crop: { x: 0.1, y: 0.1, width: 0.5, height: 0.5 } }));
    await button('清除裁剪').click();
    assert.equal(await readEdit(), null);
  });

  it('mosaic page: modes, the blur radius of a new record, typed numbers kept as typed', async () => {
    await start('mosaic');
    assert.equal(await panel('#mosaic-pixel').inputValue(), '24');
    assert.deepEqual(await panel('#mosaic-pixel').evaluate((e) => [e.min, e.max]), ['2', '80']);
    assert.ok(await button('清除全部打码').isDisabled());
    assert.equal(await panel('label:has-text("已框选")').textContent(), '已框选 0 块');

    await button('模糊').click();
    assert.deepEqual(await readEdit(), { mosaic: { mode: 'blur', regions: [] } });
    assert.equal(await panel('#mosaic-blur').inputValue(), '8');
    assert.deepEqual(await panel('#mosaic-blur').evaluate((e) => [e.min, e.max]), ['2', '60']);
    assert.equal(await panel('#mosaic-pixel').count(), 0);
    assert.equal(await button('模糊').getAttribute('class'), 'active');
    // An empty region list still counts as no mosaic.
    assert.ok(await button('清除全部打码').isDisabled());
    assert.equal(await page.locator('button.chip').count(), 0);

    await panel('#mosaic-blur').fill('20');
    await button('马赛克').click();
    await panel('#mosaic-pixel').fill('200');
    assert.deepEqual(await readEdit(), { mosaic: { mode: 'pixelate', blurRadius: 20, pixelSize: 200, regions: [] } });
    await panel('#mosaic-pixel').fill('');
    assert.equal((await readEdit()).mosaic.pixelSize, 0);
  });

  it('watermark page: add, edit each field, switch kinds back to their defaults, remove', async () => {
    await start('watermark');
    await button('添加可移动水印').click();
    assert.deepEqual(await readEdit(), {
      watermark: { kind: 'text', text: '@水印', fontSize: 48, color: '#ffffff', opacity: 0.8, angle: 0, layout: 'point', x: 0.5, y: 0.5 },
    });
    assert.equal(await panel('label[for="swm-opacity"] b').textContent(), '80%');
    for (const id of ['swm-text', 'swm-size', 'swm-color', 'swm-opacity', 'swm-angle']) {
      assert.equal(await panel(`label[for="${id}"]`).count(), 1, id);
    }
    assert.equal(await panel('#swm-size').getAttribute('min'), '4');
    assert.deepEqual(await panel('#swm-angle').evaluate((e) => [e.min, e.max]), ['-180', '180']);

    await panel('#swm-text').fill('');
    assert.equal((await readEdit()).watermark.text, '');
    assert.equal(await page.locator('.wm-handle').textContent(), '水印文字');
    await panel('#swm-text').fill('© me');
    await panel('#swm-size').fill('72');
    await panel('#swm-color').fill('#ff8800');
    await panel('#swm-angle').fill('-45');
    await panel('#swm-opacity').fill('35');
    await probe((p) => p.setEdit({ watermark: { ...p.state().edits.get(0).watermark, x: 0.2, y: 0.3 } }));
    assert.deepEqual(await readEdit(), {
      watermark: { kind: 'text', text: '© me', fontSize: 72, color: '#ff8800', opacity: 0.35, angle: -45, layout: 'point', x: 0.2, y: 0.3 },
    });
    await page.screenshot({ path: join(shots, 'text-watermark.png') });

    // The active kind's button still resets the whole watermark.
    await button('文字').click();
    assert.equal((await readEdit()).watermark.text, '@水印');
    assert.equal((await readEdit()).watermark.x, 0.5);

    await probe((p) => p.setEdit({ watermark: { ...p.state().edits.get(0).watermark, x: 0.2, y: 0.3 } }));
    await button('图片 logo').click();
    assert.deepEqual(await readEdit(), { watermark: { kind: 'image', image: null, scale: 0.25, opacity: 0.8, angle: 0, layout: 'point', x: 0.5, y: 0.5 } });
    assert.equal(await panel('label[for="swm-scale"] b').textContent(), '25%');
    assert.equal(await panel('p:has-text("尚未选择水印图片")').count(), 1);
    assert.equal(await page.locator('.wm-handle .wm-placeholder').textContent(), 'logo');
    assert.equal(await panel('#swm-logo').getAttribute('accept'), 'image/png,image/webp,image/jpeg');

    const png = { name: 'logo.png', mimeType: 'image/png', buffer: Buffer.from('89504e470d0a1a0a', 'hex') };
    await panel('#swm-logo').setInputFiles(png);
    assert.equal((await readEdit()).watermark.image, 'blob:8');
    assert.equal(await panel('#swm-logo').inputValue(), '');
    assert.equal(await panel('p:has-text("尚未选择水印图片")').count(), 0);
    assert.equal(await page.locator('.wm-handle img').count(), 1);
    await panel('#swm-scale').fill('40');
    assert.equal((await readEdit()).watermark.scale, 0.4);
    // Switching to image again keeps only the logo.
    await button('图片 logo').click();
    assert.deepEqual(await readEdit(), { watermark: { kind: 'image', image: 'blob:8', scale: 0.25, opacity: 0.8, angle: 0, layout: 'point', x: 0.5, y: 0.5 } });
    await page.screenshot({ path: join(shots, 'image-watermark.png') });
    await button('文字').click();
    assert.equal((await readEdit()).watermark.text, '@水印');

    await button('移除水印').click();
    assert.equal(await readEdit(), null);
    assert.equal(await button('添加可移动水印').count(), 1);
  });

  const pages = [
    ['crop', { crop: { x: 0, y: 0, width: 0.5, height: 0.5 } }],
    ['mosaic', { mosaic: { mode: 'pixelate', regions: [{ x: 0, y: 0, width: 0.5, height: 0.5 }] } }],
    ['watermark', {}],
    ['watermark', { watermark: { kind: 'text', layout: 'point', text: 'x' } }],
    ['watermark', { watermark: { kind: 'image', layout: 'point' } }],
  ];
  for (const [tool, edit] of pages) {
    it(`disables every control of the ${tool} page (${Object.keys(edit).join() || 'empty'}) while a run is in flight`, async () => {
      await start(tool);
      await probe((p, edit) => p.setEdit(Object.keys(edit).length === 0 ? undefined : edit), edit);
      await probe((p) => p.set({ running: true }));
      const controls = await panel('button, input').evaluateAll((all) => all.map((e) => [e.id || e.textContent, e.disabled, e.type]));
      assert.ok(controls.length > 0);
      assert.deepEqual(controls.filter(([, disabled]) => !disabled), []);
      assert.ok(controls.every(([, , type]) => type !== 'submit'));
    });
  }
});
