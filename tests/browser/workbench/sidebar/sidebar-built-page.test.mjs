import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { openBuiltPage } from '../../built-page.mjs';

let built;
let page;
before(async () => {
  built = await openBuiltPage();
  page = built.page;
});
after(() => built.close());
afterEach(() => assert.deepEqual(built.pageErrors.splice(0), []));

const sidebar = () => page.locator('[data-pane="sidebar"]');
const runButton = () => sidebar().locator('.pane-foot button.primary');
const tabTexts = () => sidebar().locator('.tabs [role="tab"]').allTextContents();

describe('the sidebar on the built page', () => {
  it('switches modes and languages through the root, with the run button waiting for files', async () => {
    assert.equal(await runButton().textContent(), '⚡ 开始处理(0 张)');
    assert.equal(await runButton().isDisabled(), true);
    assert.deepEqual(await tabTexts(), ['导出', '调色', '变形', '平铺水印', '配方']);

    await page.getByRole('button', { name: 'EN', exact: true }).click();
    assert.equal(await runButton().textContent(), '⚡ Process (0)');
    assert.deepEqual(await tabTexts(), ['Export', 'Color', 'Transform', 'Watermark', 'Recipes']);
    await sidebar().getByRole('tab', { name: 'Transform' }).click();

    await sidebar().getByRole('button', { name: '✎ Refine' }).click();
    assert.equal(await sidebar().locator('.pane-head h2').textContent(), 'Image tools');
    assert.deepEqual(await tabTexts(), ['✂ Crop', '▦ Mosaic', '💧 Move watermark']);
    assert.equal(await sidebar().locator('[role="tab"][aria-selected="true"]').textContent(), '✂ Crop');
    assert.equal(await sidebar().locator('.pane-body').textContent(), 'Select an image on the left to start editing.');
    assert.equal(await sidebar().locator('.mode-hint').count(), 1);

    await sidebar().getByRole('button', { name: '⚡ Batch' }).click();
    assert.equal(await sidebar().locator('.pane-head h2').textContent(), 'Batch settings');
    assert.equal(await sidebar().locator('[role="tab"][aria-selected="true"]').textContent(), 'Transform');
    await page.getByRole('button', { name: '中文', exact: true }).click();
  });
});
