// The panels' edge cases on the built page, checked as a person sees them: a panel keeps no
// state of its own, so what it shows after a tab change is what the root stored.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';
import { openWorkbench } from '../workbench-page.mjs';

let built;
let page;
before(async () => {
  built = await openWorkbench();
  page = built.page;
});
after(() => built.close());
beforeEach(() => built.reset());
afterEach(() => assert.deepEqual(built.pageErrors.splice(0), []));

const sidebar = () => page.locator('[data-pane="sidebar"]');
const tab = (name) => sidebar().getByRole('tab', { name }).click();
const button = (name) => sidebar().getByRole('button', { name, exact: true });
const active = () => sidebar().locator('.pane-body button.active').allTextContents();
/** Away to another tab and back, so the panel is made anew from the stored options. */
const revisit = async (name) => {
  await tab(name === '导出' ? '变形' : '导出');
  await tab(name);
};
const press = async (selector, key, times) => {
  await page.focus(selector);
  for (let i = 0; i < times; i++) await page.keyboard.press(key);
};

describe('the panels on the built page', () => {
  it('export: PNG keeps the quality; sizes, the custom edge, the icon box and renaming', async () => {
    await press('#quality', 'ArrowLeft', 15);
    await button('PNG').click();
    assert.deepEqual([await page.isDisabled('#quality'), await page.inputValue('#quality')], [true, '70']);
    await button('WebP').click();
    assert.deepEqual([await page.isDisabled('#quality'), await page.inputValue('#quality')], [false, '70']);

    await page.selectOption('#resize', { label: '长边 1080' });
    await page.selectOption('#resize', { label: '原始尺寸' });
    await revisit('导出');
    assert.equal(await page.inputValue('#resize'), 'none');

    await page.selectOption('#resize', { label: '自定义最长边' });
    assert.equal(await page.inputValue('#resize-custom'), '1920');
    await page.fill('#resize-custom', '800');
    assert.equal(await page.inputValue('#resize'), 'custom');
    await revisit('导出');
    assert.deepEqual([await page.inputValue('#resize'), await page.inputValue('#resize-custom')], ['custom', '800']);
    await page.fill('#resize-custom', '');
    await revisit('导出');
    // The stored edge is 1920 again, the same record as the preset's.
    assert.equal(await page.inputValue('#resize'), 'l1920');

    await page.getByLabel('同时生成 favicon(.ico)').check();
    await revisit('导出');
    assert.equal(await page.getByLabel('同时生成 favicon(.ico)').isChecked(), true);

    await page.selectOption('#rename', { label: '序号' });
    await page.fill('#rename-prefix', 'trip-');
    await page.selectOption('#rename', { label: '加前缀' });
    assert.equal(await page.inputValue('#rename-only-prefix'), '');
    await page.selectOption('#rename', { label: '序号' });
    assert.equal(await page.inputValue('#rename-prefix'), '');
  });

  it('transform: -45 is kept, an emptied free angle is removed', async () => {
    await tab('变形');
    await page.focus('#rotate-free');
    await page.keyboard.type('-45');
    await revisit('变形');
    assert.equal(await page.inputValue('#rotate-free'), '-45');
    await page.fill('#rotate-free', '');
    await revisit('变形');
    assert.equal(await page.inputValue('#rotate-free'), '');
  });

  it('colour: presets mark themselves until a control changes; blur moves in half pixels', async () => {
    await tab('调色');
    assert.deepEqual(await active(), ['原图']);
    await button('黑白').click();
    assert.deepEqual(await active(), ['黑白']);
    assert.equal(await page.getByLabel('黑白', { exact: true }).isChecked(), true);
    await page.getByLabel('黑白', { exact: true }).uncheck();
    assert.deepEqual(await active(), []);

    await press('#adj-sharpen', 'ArrowRight', 40);
    await button('复古').click();
    await revisit('调色');
    assert.deepEqual(await active(), ['复古']);
    assert.deepEqual([await page.inputValue('#adj-sharpen'), await page.getByLabel('复古', { exact: true }).isChecked()], ['0', true]);

    await press('#adj-blur', 'ArrowRight', 5);
    assert.equal(await page.textContent('label[for="adj-blur"]'), '全图模糊 2.5px');
  });

  it('watermark: "Text" restores "@水印"; the logo survives a second "Image logo" but not "Off"', async () => {
    const hint = () => sidebar().getByText('尚未选择水印图片,处理时会提示错误。').count();
    await tab('平铺水印');
    await button('文字').click();
    await page.fill('#wm-text', 'mine');
    await page.fill('#wm-size', '12');
    await button('文字').click();
    assert.deepEqual([await page.inputValue('#wm-text'), await page.inputValue('#wm-size')], ['@水印', '36']);

    await button('图片 logo').click();
    assert.equal(await hint(), 1);
    const logo = execFileSync('convert', ['-size', '8x8', 'xc:#ff000080', 'PNG32:-']);
    await page.setInputFiles('#wm-logo', { name: 'logo.png', mimeType: 'image/png', buffer: logo });
    assert.equal(await hint(), 0);
    await button('图片 logo').click();
    await revisit('平铺水印');
    assert.equal(await hint(), 0);
    await button('关闭').click();
    await button('图片 logo').click();
    assert.equal(await hint(), 1);
  });
});
