import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { openSidebarHarness } from './panel-harness.mjs';

let harness;
let page;
before(async () => {
  harness = await openSidebarHarness();
  page = harness.page;
});
after(() => harness.close());
afterEach(() => assert.deepEqual(harness.pageErrors.splice(0), []));

const mount = (initial, lang) => harness.mount(initial, lang);
const set = (outside) => harness.set(outside);
const read = () => harness.read();
const tabs = () =>
  page.$$eval('.tabs[role="tablist"] [role="tab"]', (all) => all.map((tab) => [tab.textContent, tab.getAttribute('aria-selected'), tab.classList.contains('active')]));
const selectedTab = async () => (await tabs()).filter(([, selected]) => selected === 'true').map(([text]) => text);
const runButton = () => page.locator('.pane-foot button.primary');
const bodyText = () => page.textContent('.pane-body');

describe('SettingsSidebar: tabs and modes', () => {
  it('shows the five batch tabs with "Export" selected, and only the selected panel', async () => {
    await mount();
    assert.deepEqual(await tabs(), [
      ['导出', 'true', true],
      ['调色', 'false', false],
      ['变形', 'false', false],
      ['平铺水印', 'false', false],
      ['配方', 'false', false],
    ]);
    assert.equal(await page.locator('.pane-body > .panel').count(), 1);
    assert.equal(await page.locator('#quality').count(), 1);
    await page.getByRole('tab', { name: '调色' }).click();
    assert.deepEqual(await selectedTab(), ['调色']);
    assert.deepEqual([await page.locator('#quality').count(), await page.locator('#adj-brightness').count()], [0, 1]);
    await page.getByRole('tab', { name: '变形' }).click();
    assert.equal(await page.locator('#rotate-free').count(), 1);
    await page.getByRole('tab', { name: '平铺水印' }).click();
    assert.match(await bodyText(), /^平铺水印会铺满整张图/);
  });

  it('the mode switch reaches the root, also for the current mode; the refine strip follows the tool', async () => {
    await mount({ fileCount: 2 });
    const modeSwitch = page.getByRole('tablist', { name: 'workbench mode' });
    assert.deepEqual(await modeSwitch.locator('button.active').allTextContents(), ['⚡ 批量处理']);
    await page.getByRole('tab', { name: '平铺水印' }).click();
    await modeSwitch.getByText('⚡ 批量处理').click();
    await modeSwitch.getByText('✎ 单张精修').click();
    assert.deepEqual(await modeSwitch.locator('button.active').allTextContents(), ['✎ 单张精修']);
    assert.deepEqual(await tabs(), [
      ['✂ 裁剪', 'true', true],
      ['▦ 打码', 'false', false],
      ['💧 移动水印', 'false', false],
    ]);
    // No file selected: the body holds only the hint, the foot still offers the run.
    assert.equal(await bodyText(), '先在左侧选择一张图片,再进行单图编辑。');
    assert.equal(await page.textContent('.pane-foot .mode-hint'), '此处的编辑只影响当前选中图片,执行时逐张合并。');
    assert.equal(await runButton().textContent(), '⚡ 开始处理(2 张)');

    await page.getByRole('tab', { name: '▦ 打码' }).click();
    assert.deepEqual(await selectedTab(), ['▦ 打码']);
    assert.equal((await read()).tool, 'mosaic');

    await modeSwitch.getByText('⚡ 批量处理').click();
    // The batch strip comes back on the tab selected before.
    assert.deepEqual(await selectedTab(), ['平铺水印']);
    assert.equal(await page.locator('.mode-hint').count(), 0);
    assert.deepEqual((await read()).calls, ['mode batch', 'mode single', 'tool mosaic', 'mode batch']);
  });

  it('a panel\'s own state goes with its tab: a custom size choice reads as its preset after a tab change', async () => {
    await mount();
    await page.selectOption('#resize', 'custom');
    assert.equal(await page.inputValue('#resize-custom'), '1920');
    await page.getByRole('tab', { name: '调色' }).click();
    await page.getByRole('tab', { name: '导出' }).click();
    assert.equal(await page.inputValue('#resize'), 'l1920');
    assert.deepEqual((await read()).options.output.resize, { mode: 'longest', value: 1920 });
  });
});

describe('SettingsSidebar: the foot', () => {
  it('the run button is disabled without files, counts them, and calls the run', async () => {
    await mount();
    assert.equal(await runButton().textContent(), '⚡ 开始处理(0 张)');
    assert.equal(await runButton().isDisabled(), true);
    await set({ fileCount: 3 });
    assert.equal(await runButton().isDisabled(), false);
    await runButton().click();
    assert.deepEqual((await read()).calls, ['run']);
    assert.equal(await page.locator('[role="progressbar"]').count(), 0);
  });

  it('during a run: the processing text, the bar at P % rounded halves up, the panels still usable', async () => {
    await mount({ fileCount: 8, canStitch: true, withSaveSlot: true });
    const widths = [];
    const cases = [
      [{ done: 0, total: 8, currentName: 'a.png' }, '处理中 0/8…', '0%'],
      [{ done: 1, total: 8, currentName: 'a.png' }, '处理中 1/8…', '13%'],
      [{ done: 1, total: 3, currentName: 'a.png' }, '处理中 1/3…', '33%'],
      [{ done: 2, total: 3, currentName: 'b.png' }, '处理中 2/3…', '67%'],
      [{ done: 0, total: 0, currentName: '' }, '处理中 0/0…', '0%'],
      [{ done: 5, total: 5, currentName: 'e.png' }, '处理中 5/5…', '100%'],
    ];
    for (const [progress, text, width] of cases) {
      await set({ disabled: true, progress });
      assert.equal(await runButton().textContent(), text);
      assert.equal(await runButton().isDisabled(), true);
      widths.push(await page.$eval('.progress-bar[role="progressbar"] > div', (bar) => bar.style.width));
      if (progress.currentName !== '') assert.equal((await page.textContent('.pane-foot')).includes(progress.currentName), false);
    }
    assert.deepEqual(widths, cases.map(([, , width]) => width));
    // Neither the name of the file nor anything but the slot follows the button.
    assert.deepEqual(await page.$$eval('.pane-foot > *', (children) => children.map((c) => c.className || c.id)), ['progress-bar', 'primary', 'save-all']);

    // Stitching and the panels do not look at the run.
    assert.equal(await page.getByRole('button', { name: '⬍ 纵向拼接' }).isDisabled(), false);
    await page.getByRole('button', { name: '⬍ 纵向拼接' }).click();
    await page.getByRole('button', { name: 'PNG' }).click();
    assert.deepEqual((await read()).calls, ['stitch vertical', 'change']);

    await set({ disabled: true, progress: null });
    assert.equal(await runButton().textContent(), '处理中 0/0…');
    assert.equal(await page.locator('[role="progressbar"]').count(), 0);
    await set({ disabled: false });
    assert.equal(await runButton().textContent(), '⚡ 开始处理(8 张)');
  });
});
