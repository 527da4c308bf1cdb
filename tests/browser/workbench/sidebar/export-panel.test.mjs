import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { openPanelHarness } from './panel-harness.mjs';

let h;
before(async () => {
  h = await openPanelHarness();
});
after(() => h.close());
afterEach(() => h.assertCleanChanges(assert));

const webp = { output: { format: 'image/webp', quality: 0.7 } };

describe('ExportPanel: format and quality', () => {
  it('keeps the quality through PNG, with the slider disabled but showing it', async () => {
    await h.mount('export', webp);
    assert.deepEqual(await h.activeButtons(), ['WebP']);
    await h.button('PNG').click();
    assert.deepEqual(await h.options(), { output: { format: 'image/png', quality: 0.7 } });
    assert.equal(await h.page.isDisabled('#quality'), true);
    assert.equal(await h.page.inputValue('#quality'), '70');
    assert.equal((await h.shownValues())[0], '70%');
    assert.deepEqual(await h.activeButtons(), ['PNG']);

    await h.button('WebP').click();
    assert.equal(await h.page.isDisabled('#quality'), false);
    assert.equal(await h.page.inputValue('#quality'), '70');
    await h.page.focus('#quality');
    await h.page.keyboard.press('ArrowRight');
    assert.equal((await h.options()).output.quality, 0.71);
    await h.page.keyboard.press('Home');
    assert.deepEqual(await h.options(), { output: { format: 'image/webp', quality: 0.01 } });
    assert.equal((await h.shownValues())[0], '1%');
  });

  it('shows 85 % while no quality is stored', async () => {
    await h.mount('export', { output: { format: 'image/jpeg' } });
    assert.equal(await h.page.inputValue('#quality'), '85');
    assert.equal(await h.page.textContent('label[for="quality"]'), '质量 85%');
  });
});

describe('ExportPanel: size preset', () => {
  it('"Long edge 1080" then "Original size" leaves no resize', async () => {
    await h.mount('export', webp);
    assert.equal(await h.page.inputValue('#resize'), 'none');
    await h.page.selectOption('#resize', { label: '长边 1080' });
    assert.deepEqual((await h.options()).output.resize, { mode: 'longest', value: 1080 });
    await h.page.selectOption('#resize', { label: '50%' });
    assert.deepEqual((await h.options()).output.resize, { mode: 'percent', value: 50 });
    await h.page.selectOption('#resize', { label: '原始尺寸' });
    assert.deepEqual(await h.options(), webp);
    assert.equal(await h.page.inputValue('#resize'), 'none');
    assert.equal(await h.page.isVisible('#resize-custom'), false);
  });

  it('"custom" starts at 1920, stores the typed edge, and takes 1920 for an empty field or 0', async () => {
    await h.mount('export', webp);
    await h.page.selectOption('#resize', 'custom');
    assert.deepEqual((await h.options()).output.resize, { mode: 'longest', value: 1920 });
    // The same record as "Long edge 1920", yet the select keeps the choice.
    assert.equal(await h.page.inputValue('#resize'), 'custom');
    assert.equal(await h.page.inputValue('#resize-custom'), '1920');
    assert.equal(await h.page.textContent('label[for="resize-custom"]'), '自定义最长边 (px)');

    await h.page.fill('#resize-custom', '800');
    assert.deepEqual((await h.options()).output.resize, { mode: 'longest', value: 800 });
    assert.equal(await h.page.inputValue('#resize'), 'custom');

    // A typed edge equal to a preset's still reads "custom".
    await h.page.fill('#resize-custom', '1080');
    assert.equal(await h.page.inputValue('#resize'), 'custom');

    await h.page.fill('#resize-custom', '');
    assert.deepEqual((await h.options()).output.resize, { mode: 'longest', value: 1920 });
    // Emptied while typing: the field stays empty under the caret, then shows what is stored.
    assert.equal(await h.page.inputValue('#resize-custom'), '');
    await h.page.keyboard.type('640');
    assert.deepEqual((await h.options()).output.resize, { mode: 'longest', value: 640 });
    await h.page.fill('#resize-custom', '0');
    assert.deepEqual((await h.options()).output.resize, { mode: 'longest', value: 1920 });
    await h.page.locator('#resize-custom').blur();
    assert.equal(await h.page.inputValue('#resize-custom'), '1920');

    // Below the field's minimum is stored as typed.
    await h.page.fill('#resize-custom', '5');
    assert.deepEqual((await h.options()).output.resize, { mode: 'longest', value: 5 });
  });

  it('reads a loaded resize: one that matches no preset as "custom", a preset\'s as that preset', async () => {
    await h.mount('export', webp);
    await h.replaceOptions({ output: { format: 'image/webp', resize: { mode: 'longest', value: 800 } } });
    assert.equal(await h.page.inputValue('#resize'), 'custom');
    assert.equal(await h.page.inputValue('#resize-custom'), '800');
    await h.replaceOptions({ output: { format: 'image/webp', resize: { mode: 'width', value: 300 } } });
    assert.equal(await h.page.inputValue('#resize'), 'custom');
    assert.equal(await h.page.inputValue('#resize-custom'), '');
    await h.replaceOptions({ output: { format: 'image/webp', resize: { mode: 'percent', value: 75 } } });
    assert.equal(await h.page.inputValue('#resize'), 'p75');

    // A custom choice lapses once another record replaces the one it stored.
    await h.page.selectOption('#resize', 'custom');
    await h.page.fill('#resize-custom', '1600');
    assert.equal(await h.page.inputValue('#resize'), 'custom');
    await h.replaceOptions({ output: { format: 'image/webp', resize: { mode: 'longest', value: 1600 } } });
    assert.equal(await h.page.inputValue('#resize'), 'l1600');
  });
});

describe('ExportPanel: icon file and rename', () => {
  it('the icon box stores 16, 32, 48 and 256 and removes them again', async () => {
    await h.mount('export', webp);
    await h.page.getByLabel('同时生成 favicon(.ico)').check();
    assert.deepEqual((await h.options()).output.icoSizes, [16, 32, 48, 256]);
    await h.page.getByLabel('同时生成 favicon(.ico)').uncheck();
    assert.deepEqual(await h.options(), webp);
  });

  it('a mode change keeps only the mode; "keep" removes the rule', async () => {
    await h.mount('export', webp);
    assert.equal(await h.page.inputValue('#rename'), 'keep');
    await h.page.selectOption('#rename', { label: '序号' });
    assert.deepEqual((await h.options()).rename, { mode: 'sequence' });
    assert.equal(await h.page.getAttribute('#rename-prefix', 'placeholder'), 'image-');
    assert.equal(await h.page.inputValue('#rename-start'), '1');
    await h.page.fill('#rename-prefix', ' shot- ');
    await h.page.fill('#rename-start', '5');
    assert.deepEqual((await h.options()).rename, { mode: 'sequence', prefix: ' shot- ', startIndex: 5 });
    await h.page.fill('#rename-start', '');
    assert.equal((await h.options()).rename.startIndex, 0);

    await h.page.selectOption('#rename', { label: '加前缀' });
    assert.deepEqual((await h.options()).rename, { mode: 'prefix' });
    assert.equal(await h.page.inputValue('#rename-only-prefix'), '');
    await h.page.fill('#rename-only-prefix', 'a');
    await h.page.fill('#rename-only-prefix', '');
    assert.deepEqual((await h.options()).rename, { mode: 'prefix', prefix: '' });

    await h.page.selectOption('#rename', { label: '加后缀' });
    await h.page.fill('#rename-suffix', '_web');
    assert.deepEqual((await h.options()).rename, { mode: 'suffix', suffix: '_web' });
    assert.equal(await h.page.isVisible('#rename-prefix'), false);

    await h.page.selectOption('#rename', { label: '保留原名' });
    assert.deepEqual(await h.options(), webp);
  });
});

describe('ExportPanel: stitch', () => {
  it('offers the two directions only with two files, never marks them, and reads "busy" while stitching', async () => {
    await h.mount('export', webp);
    const vertical = h.button('⬍ 纵向拼接');
    const horizontal = h.button('⬌ 横向拼接');
    assert.deepEqual([await vertical.isDisabled(), await horizontal.isDisabled()], [true, true]);
    await h.setProps({ canStitch: true });
    assert.deepEqual([await vertical.isDisabled(), await horizontal.isDisabled()], [false, false]);
    await horizontal.click();
    await vertical.click();
    assert.deepEqual((await h.read()).stitchCalls, ['horizontal', 'vertical']);
    assert.deepEqual(await h.activeButtons(), ['WebP']);
    await h.setProps({ stitching: true });
    assert.equal(await h.button('拼接中…').count(), 2);
    assert.equal(await h.page.locator('button:has-text("拼接中…"):disabled').count(), 2);
  });
});
