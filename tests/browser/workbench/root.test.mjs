import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { repoRoot } from '../harness.mjs';
import { listedFiles, makeFiles, openWorkbench } from './workbench-page.mjs';

const shots = join(repoRoot, 'build', 'screenshots');

const FIXED_LABELS = ['素材', '画布', '处理参数', 'Language'];
const HAN = /\p{Script=Han}/u;

/** Every text a person meets on the page: visible text, tooltips and accessibility labels (fixed ones aside). */
function pageTexts(page) {
  return page.evaluate((fixed) => {
    const texts = document.body.innerText.split('\n').filter((line) => line.trim() !== '');
    for (const element of document.querySelectorAll('[title], [aria-label]')) {
      for (const attribute of ['title', 'aria-label']) {
        const value = element.getAttribute(attribute);
        if (value !== null && !fixed.includes(value)) texts.push(value);
      }
    }
    return texts;
  }, FIXED_LABELS);
}

describe('the workbench page', () => {
  let built;
  let files;
  before(async () => {
    built = await openWorkbench();
    files = makeFiles({ 'a.jpg': { width: 40, height: 30 }, 'b.png': { width: 20, height: 20, format: 'png' } });
  });
  after(() => built.close());
  beforeEach(() => built.reset());

  it('is laid out as a top bar, three labelled panes and a footer', async () => {
    const layout = await built.page.evaluate(() => ({
      lang: document.documentElement.lang,
      title: document.title,
      description: document.querySelector('meta[name="description"]').content,
      brand: [document.querySelector('.brand-mark').textContent, document.querySelector('.brand h1').textContent],
      langGroup: [document.querySelector('.lang-switch').getAttribute('role'), document.querySelector('.lang-switch').getAttribute('aria-label')],
      panes: [...document.querySelectorAll('main.workbench > .pane')].map((p) => [p.tagName.toLowerCase(), p.dataset.pane, p.getAttribute('aria-label'), p.querySelector('.pane-head h2').textContent]),
      footer: document.querySelector('footer.app-footer').textContent,
      buttonTypes: [...new Set([...document.querySelectorAll('button')].map((b) => b.type))],
      nativeButtons: document.querySelectorAll('[data-pane="rail"] .pane-body > button').length,
    }));
    assert.deepEqual(layout, {
      lang: 'zh-CN',
      title: 'Velmora — 本地图片批处理',
      description: 'Velmora:加水印、旋转、格式转换、批量压缩。所有处理在本机浏览器内完成,图片不上传。',
      brand: ['Q', 'Quorvane'],
      langGroup: ['group', 'Language'],
      panes: [
        ['aside', 'rail', '素材', '素材'],
        ['section', 'canvas', '画布', '画布'],
        ['aside', 'sidebar', '处理参数', '批量参数'],
      ],
      footer: '图片像素数据永不离开设备 · 输出已自动剥离 EXIF(含 GPS)元数据',
      buttonTypes: ['button'],
      // Not the native host: no folder import.
      nativeButtons: 0,
    });
  });

  it('switches every text with the language buttons, and back', async () => {
    const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), built.page.click('.dropzone')]);
    await chooser.setFiles([files.path('a.jpg'), files.path('b.png')]);
    const chinese = await pageTexts(built.page);
    assert.ok(chinese.includes('拖拽图片到此处,或点击选择') && chinese.includes('移除 a.jpg'), chinese.join('|'));

    await built.page.getByRole('button', { name: 'EN', exact: true }).click();
    const english = await pageTexts(built.page);
    // Only the Chinese language button keeps its fixed text.
    assert.deepEqual(english.filter((text) => HAN.test(text)), ['中文']);
    for (const text of ['Files', 'Clear', 'Drag images here, or click to browse', 'Remove a.jpg', 'Click to view & edit on canvas', 'Canvas', 'Batch settings']) {
      assert.ok(english.includes(text), `${text} in ${english.join('|')}`);
    }
    assert.deepEqual(await built.page.$$eval('.lang-switch button', (b) => b.map((x) => [x.textContent, x.className])), [
      ['中文', ''],
      ['EN', 'active'],
    ]);
    // The choice outlives a reload.
    await built.page.reload();
    assert.equal(await built.page.textContent('.dropzone-title'), 'Drag images here, or click to browse');

    await built.page.getByRole('button', { name: '中文', exact: true }).click();
    assert.deepEqual(await pageTexts(built.page).then((t) => t.filter((x) => x === 'Files' || x === '素材')), ['素材']);
    assert.deepEqual(built.pageErrors, []);
  });
});

describe('the workbench on the native host', () => {
  let built;
  let tree;
  before(async () => {
    built = await openWorkbench({ native: true });
    tree = makeFiles({ 'one.jpg': { width: 40, height: 30 }, 'sub/two.png': { width: 20, height: 20, format: 'png' }, 'notes.txt': 'x' });
  });
  after(() => built.close());
  beforeEach(async () => {
    built.shell.dialogAnswers.length = 0;
    built.shell.dialogGate = null;
    built.shell.failingWrites.clear();
    await built.reset();
  });

  const importButton = () => built.page.locator('[data-pane="rail"] .pane-body > button');

  it('imports a folder tree into the queue, showing its busy text while the dialog is open', async () => {
    assert.equal(await importButton().textContent(), '📁 导入文件夹(含子目录)');
    let release;
    built.shell.dialogGate = new Promise((resolve) => (release = resolve));
    built.shell.dialogAnswers.push(tree.dir);
    await importButton().click();
    assert.equal(await importButton().textContent(), '导入中…');
    assert.equal(await importButton().isDisabled(), true);
    // A second click while busy starts nothing.
    await importButton().click({ force: true });
    release();
    await built.page.waitForSelector('.file-list');
    assert.equal(await importButton().textContent(), '📁 导入文件夹(含子目录)');
    assert.equal(await importButton().isDisabled(), false);
    // Each thumbnail is made off the page's thread, so its picture comes a little after its item.
    await built.page.waitForFunction(() => document.querySelectorAll('img.file-thumb').length === 2);
    assert.deepEqual(
      (await listedFiles(built.page)).map((f) => [f.name, f.selected, f.thumb]),
      [
        ['one.jpg', true, 'img'],
        ['two.png', false, 'img'],
      ],
    );
    assert.equal(built.shell.calls.filter((c) => c.command === 'plugin:dialog|open').length, 1);
  });

  it('a cancelled import adds nothing; one that cannot read a file or list the folder says so under the button', async () => {
    const note = () => built.page.locator('[data-pane="rail"] .pane-body > .errors');
    const importAndWait = async () => {
      await importButton().click();
      await built.page.waitForFunction(() => document.querySelector('[data-pane="rail"] .pane-body > button').textContent.startsWith('📁'));
    };
    await importAndWait();
    assert.equal(await note().count(), 0);
    const broken = join(tree.dir, 'broken');
    mkdirSync(join(broken, 'locked'), { recursive: true });
    writeFileSync(join(broken, 'x.jpg'), 'x');
    built.shell.failingReads.add(join(broken, 'x.jpg'));
    built.shell.failingListings.add(join(broken, 'locked'));
    built.shell.dialogAnswers.push(broken);
    await importAndWait();
    assert.equal(await built.page.locator('.file-list').count(), 0);
    assert.equal(await importButton().isDisabled(), false);
    assert.equal(await note().textContent(), '⚠ 已跳过 2 项无法读取的内容,首项:locked');

    built.shell.failingListings.add(broken);
    built.shell.dialogAnswers.push(broken);
    await importAndWait();
    assert.equal(await note().textContent(), `⚠ 无法读取所选文件夹:${broken}`);
    // The next import that reads everything takes the line away.
    built.shell.dialogAnswers.push(null);
    await importAndWait();
    assert.equal(await note().count(), 0);
    built.shell.failingReads.clear();
    built.shell.failingListings.clear();
  });

  const saveButton = () => built.page.locator('[data-pane="sidebar"] button', { hasText: /^(💾|保存中)/ });
  const savedLine = () => built.page.locator('[data-pane="sidebar"] p.progress-current', { hasText: '已保存到' });

  async function queueAndRun(names) {
    const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), built.page.click('.dropzone')]);
    await chooser.setFiles(names.map(tree.path));
    await built.page.locator('[data-pane="sidebar"] button.primary').click();
    await saveButton().waitFor();
  }

  it('saves all results into the chosen folder; the saved-to line follows cancel, clear and run', async () => {
    assert.equal(await saveButton().count(), 0, 'no save button without a report');
    await queueAndRun(['one.jpg', 'sub/two.png']);
    assert.equal(await saveButton().textContent(), '💾 保存全部到文件夹(2 张)');

    const folder = mkdtempSync(join(tree.dir, 'out-'));
    let release;
    built.shell.dialogGate = new Promise((resolve) => (release = resolve));
    built.shell.dialogAnswers.push(folder);
    await saveButton().click();
    assert.equal(await saveButton().textContent(), '保存中…');
    assert.equal(await saveButton().isDisabled(), true);
    release();
    await savedLine().waitFor();
    assert.equal(await savedLine().textContent(), `已保存到 ${folder}`);
    assert.equal(await saveButton().textContent(), '💾 保存全部到文件夹(2 张)');
    const saved = readdirSync(folder).sort();
    assert.deepEqual(saved, ['one.webp', 'two.webp']);
    // Read back by ImageMagick: real WebP images of the photos' sizes.
    assert.deepEqual(
      saved.map((name) => execFileSync('identify', ['-format', '%m %wx%h', join(folder, name)], { encoding: 'utf8' })),
      ['WEBP 40x30', 'WEBP 20x20'],
    );

    // A cancelled dialog hides the line.
    built.shell.dialogGate = null;
    await saveButton().click();
    await built.page.waitForFunction(() => !document.querySelector('[data-pane="sidebar"] p.progress-current'));
    assert.equal(await saveButton().isDisabled(), false);

    // Saved again into the same folder: the files there stay, the new ones go beside them, and
    // the line says so; it stays when the queue is cleared and goes when a run starts.
    built.shell.dialogAnswers.push(folder);
    await saveButton().click();
    await savedLine().waitFor();
    assert.deepEqual(readdirSync(folder).sort(), ['one (1).webp', 'one.webp', 'two (1).webp', 'two.webp']);
    await built.page.locator('[data-pane="rail"] .pane-head button', { hasText: '清空' }).click();
    assert.equal(await saveButton().count(), 0);
    assert.equal(await savedLine().textContent(), `已保存到 ${folder},2 个因文件夹里已有同名文件而另取了名字`);
    await queueAndRun(['one.jpg']);
    assert.equal(await savedLine().count(), 0);
    assert.equal(await saveButton().textContent(), '💾 保存全部到文件夹(1 张)');
    assert.deepEqual(built.pageErrors, []);
  });

  it('shows which outputs a save could not write, and why, in place of the saved-to line, until a save writes all', async () => {
    const failure = () => built.page.locator('[data-pane="sidebar"] .errors[role="alert"]');
    await queueAndRun(['one.jpg', 'sub/two.png']);
    const folder = mkdtempSync(join(tree.dir, 'full-'));
    built.shell.dialogAnswers.push(folder);
    await saveButton().click();
    await savedLine().waitFor();

    // The second file meets a full disk.
    const full = mkdtempSync(join(tree.dir, 'full-'));
    built.shell.failingWrites.add(join(full, 'two.webp'));
    built.shell.dialogAnswers.push(full);
    await saveButton().click();
    await failure().waitFor();
    assert.equal(await failure().textContent(), `⚠ 已保存 1/2 个到 ${full};未保存(磁盘空间不足):two.webp`);
    assert.equal(await savedLine().count(), 0);
    assert.equal(await saveButton().isDisabled(), false);
    assert.deepEqual(readdirSync(full), ['one.webp']);
    mkdirSync(shots, { recursive: true });
    await built.page.screenshot({ path: join(shots, 'save-failed.png') });

    await built.page.getByRole('button', { name: 'EN', exact: true }).click();
    assert.equal(await failure().textContent(), `⚠ Saved 1 of 2 to ${full}; not saved (no space left on the disk): two.webp`);
    await built.page.getByRole('button', { name: '中文', exact: true }).click();

    // A save that writes every output takes the failure away and shows its folder again.
    built.shell.failingWrites.clear();
    built.shell.dialogAnswers.push(mkdtempSync(join(tree.dir, 'fine-')));
    await saveButton().click();
    await savedLine().waitFor();
    assert.equal(await failure().count(), 0);
    assert.deepEqual(built.pageErrors, []);
  });
});
