import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, afterEach, before, describe, it } from 'node:test';
import { openPanelHarness } from './panel-harness.mjs';

let h;
let logo;
before(async () => {
  h = await openPanelHarness();
  logo = execFileSync('convert', ['-size', '8x8', 'xc:#ff000080', 'PNG32:-']);
});
after(() => h.close());
afterEach(() => h.assertCleanChanges(assert));

const output = { format: 'image/webp' };
const defaults = { kind: 'text', text: '@水印', fontSize: 36, color: '#ffffff', opacity: 0.5, angle: -30, layout: 'tile', margin: 48 };
const newLogo = { kind: 'image', scale: 0.2, opacity: 0.5, layout: 'tile', margin: 48 };
const watermarkOf = async () => (await h.options()).watermark;
const missingHint = () => h.page.getByText('尚未选择水印图片,处理时会提示错误。').count();
const chooseLogo = (name, buffer) => h.page.setInputFiles('#wm-logo', { name, mimeType: 'image/png', buffer });

describe('WatermarkPanel: text', () => {
  it('starts off with only the hint and the type row', async () => {
    await h.mount('watermark', { output });
    assert.deepEqual(await h.activeButtons(), ['关闭']);
    assert.equal(await h.page.locator('input').count(), 0);
    assert.match(await h.page.textContent('.panel > p.field-hint'), /^平铺水印会铺满整张图/);
  });

  it('"Text" stores the defaults and shows them; "Text" again restores them over typed settings', async () => {
    await h.mount('watermark', { output });
    await h.button('文字').click();
    assert.deepEqual(await watermarkOf(), defaults);
    const values = await Promise.all(['#wm-text', '#wm-size', '#wm-color', '#wm-opacity', '#wm-angle', '#wm-margin'].map((id) => h.page.inputValue(id)));
    assert.deepEqual(values, ['@水印', '36', '#ffffff', '50', '-30', '48']);
    assert.deepEqual(await h.shownValues(), ['50%']);

    await h.page.fill('#wm-text', ' © me ');
    await h.page.fill('#wm-color', '#ff8800');
    await h.press('#wm-opacity', 'ArrowLeft', 10);
    await h.page.fill('#wm-angle', '15');
    await h.page.fill('#wm-margin', '10');
    assert.deepEqual(await watermarkOf(), { ...defaults, text: ' © me ', color: '#ff8800', opacity: 0.4, angle: 15, margin: 10 });
    assert.deepEqual(await h.shownValues(), ['40%']);

    await h.button('文字').click();
    assert.deepEqual(await watermarkOf(), defaults);
    assert.equal(await h.page.inputValue('#wm-text'), '@水印');
  });

  it('the size field stores entries of 4 and more, stays usable while "12" is typed, and falls back when left', async () => {
    await h.mount('watermark', { output, watermark: defaults });
    await h.page.fill('#wm-size', '');
    assert.equal((await watermarkOf()).fontSize, 36);
    await h.page.keyboard.type('1');
    assert.equal(await h.page.inputValue('#wm-size'), '1');
    assert.equal((await watermarkOf()).fontSize, 36);
    await h.page.keyboard.type('2');
    assert.equal(await h.page.inputValue('#wm-size'), '12');
    assert.equal((await watermarkOf()).fontSize, 12);
    await h.page.fill('#wm-size', '3');
    assert.equal((await watermarkOf()).fontSize, 12);
    await h.page.locator('#wm-size').blur();
    assert.equal(await h.page.inputValue('#wm-size'), '12');
    await h.page.fill('#wm-size', '4');
    assert.equal((await watermarkOf()).fontSize, 4);
  });

  it('the angle and spacing store what is typed, an emptied field 0', async () => {
    await h.mount('watermark', { output, watermark: defaults });
    await h.page.fill('#wm-angle', '-200');
    assert.equal((await watermarkOf()).angle, -200);
    await h.page.fill('#wm-angle', '');
    await h.page.fill('#wm-margin', '');
    assert.deepEqual(await watermarkOf(), { ...defaults, angle: 0, margin: 0 });
  });

  it('shows 24 spacing for a loaded watermark without one', async () => {
    await h.mount('watermark', { output });
    const { margin, ...withoutMargin } = defaults;
    void margin;
    await h.replaceOptions({ output, watermark: withoutMargin });
    assert.equal(await h.page.inputValue('#wm-margin'), '24');
    assert.equal(await h.page.getByText('水印始终绘制在最终画面最上层,字号/宽度以输出尺寸为基准。').count(), 1);
  });
});

describe('WatermarkPanel: image logo', () => {
  it('a new logo watermark warns until a file is chosen; the chooser is emptied after each choice', async () => {
    await h.mount('watermark', { output });
    await h.button('图片 logo').click();
    assert.deepEqual(await watermarkOf(), newLogo);
    assert.equal(await missingHint(), 1);
    assert.equal(await h.page.getAttribute('#wm-logo', 'accept'), 'image/png,image/webp,image/jpeg');
    assert.equal(await h.page.locator('#wm-angle').count(), 0);
    assert.equal(await h.page.inputValue('#wm-margin'), '48');

    await chooseLogo('logo.png', logo);
    assert.deepEqual((await watermarkOf()).image, { blob: 'logo.png', size: logo.length });
    assert.equal(await missingHint(), 0);
    assert.equal(await h.page.inputValue('#wm-logo'), '');
    const before = (await h.read()).changes.length;
    await chooseLogo('logo.png', logo);
    assert.equal((await h.read()).changes.length, before + 1);

    await h.press('#wm-scale', 'End');
    await h.press('#wm-image-opacity', 'ArrowRight', 5);
    assert.deepEqual(await h.shownValues(), ['60%', '55%']);
    await h.press('#wm-scale', 'Home');
    assert.deepEqual(await watermarkOf(), { ...newLogo, image: { blob: 'logo.png', size: logo.length }, scale: 0.02, opacity: 0.55 });
  });

  it('a second "Image logo" keeps the logo; "Off" and back starts without one', async () => {
    await h.mount('watermark', { output });
    await h.button('图片 logo').click();
    await chooseLogo('logo.png', logo);
    await h.button('图片 logo').click();
    assert.deepEqual((await watermarkOf()).image, { blob: 'logo.png', size: logo.length });
    assert.equal(await missingHint(), 0);
    await h.button('关闭').click();
    assert.deepEqual(await h.options(), { output });
    await h.button('图片 logo').click();
    assert.deepEqual(await watermarkOf(), newLogo);
    assert.equal(await missingHint(), 1);
  });

  it('a logo of 0 bytes keeps the warning', async () => {
    await h.mount('watermark', { output });
    await h.button('图片 logo').click();
    await chooseLogo('empty.png', Buffer.alloc(0));
    assert.deepEqual((await watermarkOf()).image, { blob: 'empty.png', size: 0 });
    assert.equal(await missingHint(), 1);
  });
});
