// The results panel in the built page, after real runs of real image files chosen as a person would.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBuiltPage } from '../built-page.mjs';
import { repoRoot } from '../harness.mjs';
import { downloadsDuring } from '../bridge/downloads.mjs';

const dir = mkdtempSync(join(tmpdir(), 'velmora-results-page-'));
const shots = join(repoRoot, 'build', 'screenshots');

/** Nine photos-like images of different sizes (ImageMagick), and six files that are no images. */
function makeFixtures() {
  const good = Array.from({ length: 9 }, (_, i) => {
    const path = join(dir, `photo-${i + 1}.png`);
    execFileSync('convert', ['-seed', String(i + 1), '-size', `${60 + i * 10}x${40 + i * 5}`, 'plasma:fractal', path]);
    return path;
  });
  const broken = Array.from({ length: 6 }, (_, i) => {
    const path = join(dir, `broken-${i + 1}.png`);
    writeFileSync(path, `not an image ${i}`);
    return path;
  });
  return { good, broken };
}

let built;
let fixtures;
before(async () => {
  fixtures = makeFixtures();
  mkdirSync(shots, { recursive: true });
  built = await openBuiltPage();
  await built.page.setViewportSize({ width: 1400, height: 900 });
});
after(async () => {
  await built.close();
  rmSync(dir, { recursive: true, force: true });
});

const page = () => built.page;
const rail = () => page().locator('[data-pane="rail"]');
const canvasPane = () => page().locator('[data-pane="canvas"]');

/** Empties the queue, then chooses `paths` through the drop zone's file chooser. */
async function choose(paths) {
  const clear = rail().locator('.pane-head button');
  if (await clear.count()) await clear.click();
  const [chooser] = await Promise.all([page().waitForEvent('filechooser'), rail().locator('.dropzone').click()]);
  await chooser.setFiles(paths);
  await page().waitForFunction((n) => document.querySelectorAll('[data-pane="rail"] .pane-body .file-item').length === n, paths.length);
}

async function runBatch(count) {
  await page().getByRole('button', { name: `⚡ 开始处理(${count} 张)` }).click();
  await rail().locator('.pane-foot .results').waitFor();
}

const rows = (scope) => scope.locator('.results li.file-item');

describe('the results panel after real runs', { timeout: 600_000 }, () => {
  it('9 real images: 8 rows and "展开全部 9 张", then all 9 after a click', async () => {
    await choose(fixtures.good);
    await runBatch(9);
    const results = rail().locator('.pane-foot .results');
    assert.equal(await results.locator('h3').textContent(), '处理结果(9 张成功)');
    assert.equal(await rows(rail()).count(), 8);
    const toggle = results.locator('button.link');
    assert.equal(await toggle.textContent(), '展开全部 9 张');
    await page().screenshot({ path: join(shots, 'results-collapsed.png') });
    await toggle.click();
    assert.equal(await rows(rail()).count(), 9);
    assert.equal(await toggle.textContent(), '收起列表');
    assert.match(await results.locator('.results-summary').textContent(), /^总体积 \d+(\.\d)? (B|KB|MB) → \d+(\.\d)? (B|KB|MB)\([+-]?\d+%\)$/);
  });

  it('the download and ZIP buttons produce the files; Python’s zipfile reads the archive', async () => {
    const results = rail().locator('.pane-foot .results');
    const first = rows(rail()).first();
    const name = await first.locator('.file-name').textContent();
    const { files: [single] } = await downloadsDuring(page(), 1, () => first.getByRole('button', { name: '下载' }).click());
    assert.equal(single.name, name);
    const singlePath = join(dir, 'single-download');
    writeFileSync(singlePath, single.bytes);
    const [pixelSize] = (await first.locator('.file-meta').allTextContents());
    assert.equal(execFileSync('identify', ['-format', '%m %wx%h', singlePath], { encoding: 'utf8' }), `WEBP ${pixelSize.replace('×', 'x')}`);

    const names = await rows(rail()).locator('.file-name').allTextContents();
    const { files: [archive] } = await downloadsDuring(page(), 1, () => results.getByRole('button', { name: '打包下载 ZIP' }).click());
    assert.match(archive.name, /^quorvane-\d+\.zip$/);
    const zipPath = join(dir, archive.name);
    writeFileSync(zipPath, archive.bytes);
    const report = JSON.parse(execFileSync('python3', [join(repoRoot, 'tests/browser/bridge/zip-report.py'), zipPath], { encoding: 'utf8' }));
    assert.equal(report.firstBad, null);
    assert.deepEqual(report.entries.map((e) => e.name), names);
    assert.equal(Buffer.from(report.entries[0].data, 'base64').compare(single.bytes), 0, 'the first entry is the first download');
  });

  it('the copy button reads 已复制 with the clipboard granted, 已下载 with a text file of the data URL when refused', async () => {
    const origin = new URL(page().url()).origin;
    const copyButton = (index) => rows(rail()).nth(index).getByRole('button', { name: 'Base64' });
    const rowButtons = (index) => rows(rail()).nth(index).locator('button');
    const first = rows(rail()).nth(0);
    const { files: [image] } = await downloadsDuring(page(), 1, () => first.getByRole('button', { name: '下载' }).click());
    const dataUrl = `data:image/webp;base64,${image.bytes.toString('base64')}`;

    await page().context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
    try {
      await copyButton(0).click();
      await page().waitForFunction(() => document.querySelector('[data-pane="rail"] .results li.file-item button')?.textContent === '已复制');
      assert.equal(await page().evaluate(() => navigator.clipboard.readText()), dataUrl);
    } finally {
      await page().context().clearPermissions();
    }

    const cdp = await page().context().newCDPSession(page());
    await cdp.send('Browser.setPermission', { permission: { name: 'clipboard-write' }, setting: 'denied', origin });
    try {
      const secondName = await rows(rail()).nth(1).locator('.file-name').textContent();
      const { files: [second] } = await downloadsDuring(page(), 1, () => rows(rail()).nth(1).getByRole('button', { name: '下载' }).click());
      const { files: [text] } = await downloadsDuring(page(), 1, () => copyButton(1).click());
      await page().waitForFunction(() => document.querySelectorAll('[data-pane="rail"] .results li.file-item')[1]?.querySelector('button')?.textContent === '已下载');
      assert.match(text.name, /^base64-\d+\.txt$/);
      assert.equal(text.bytes.toString('latin1'), `data:image/webp;base64,${second.bytes.toString('base64')}`, `exactly the data URL of ${secondName}`);
      assert.deepEqual((await rowButtons(0).allTextContents()).slice(0, 1), ['已复制'], 'the first row keeps its label');
    } finally {
      await cdp.send('Browser.resetPermissions', {});
      await cdp.detach();
    }
  });

  it('with icons asked for, each row has an icon button that downloads an ICO of the four sizes', async () => {
    await page().getByText('同时生成 favicon(.ico)').click();
    await choose(fixtures.good.slice(0, 2));
    await runBatch(2);
    const first = rows(rail()).first();
    const name = await first.locator('.file-name').textContent();
    const iconName = name.replace(/\.webp$/, '.ico');
    const { files: [icon] } = await downloadsDuring(page(), 1, () => first.getByRole('button', { name: iconName }).click());
    assert.equal(icon.name, iconName);
    const iconPath = join(dir, 'icon.ico');
    writeFileSync(iconPath, icon.bytes);
    assert.deepEqual(execFileSync('identify', ['-format', '%wx%h\n', iconPath], { encoding: 'utf8' }).trim().split('\n'), ['16x16', '32x32', '48x48', '256x256']);
    await page().getByText('同时生成 favicon(.ico)').click();
  });

  it('6 failed files: 5 error paragraphs and "…等共 6 个失败"', async () => {
    await choose([fixtures.good[0], ...fixtures.broken]);
    await runBatch(7);
    const results = rail().locator('.pane-foot .results');
    assert.equal(await results.locator('h3').textContent(), '处理结果(1 张成功,6 张失败)');
    const paragraphs = await results.locator('.errors p').allTextContents();
    assert.equal(paragraphs.length, 6);
    assert.deepEqual(paragraphs.slice(0, 5).map((p) => p.split(':')[0]), fixtures.broken.slice(0, 5).map((_, i) => `⚠ broken-${i + 1}.png`));
    for (const p of paragraphs.slice(0, 5)) assert.match(p, /^⚠ broken-\d\.png:\S/, 'no space after the colon');
    assert.equal(paragraphs[5], '…等共 6 个失败');
    await page().screenshot({ path: join(shots, 'results-errors.png') });
  });

  it('a failed stitch shows ok = 0 with the fail part, the error and no list under the canvas', async () => {
    await choose([fixtures.good[0], fixtures.broken[0]]);
    await page().getByRole('button', { name: '⬍ 纵向拼接' }).click();
    const results = canvasPane().locator('.results');
    await results.waitFor();
    assert.equal(await results.locator('h3').textContent(), '处理结果(0 张成功,1 张失败)');
    assert.equal(await results.locator('.results-list').count(), 0);
    assert.equal(await results.locator('.errors p').count(), 1);
    assert.match(await results.locator('.errors p').textContent(), /^⚠ 拼长图:/);
    await page().screenshot({ path: join(shots, 'results-stitch-failed.png') });
    assert.deepEqual(built.pageErrors, []);
  });
});


describe('the recipes tab in the built page', { timeout: 300_000 }, () => {
  const tab = (name) => page().getByRole('tab', { name, exact: true });

  it('starts anew each time it is shown, and a loaded recipe shows at once in the export panel and names the next outputs', async () => {
    await page().evaluate(() => localStorage.clear());
    await page().reload();
    await tab('导出').click();
    await page().getByRole('button', { name: 'PNG', exact: true }).click();
    await tab('配方').click();
    await page().fill('#recipe-name', 'PNG 输出');
    await page().getByRole('button', { name: '保存当前参数' }).click();
    await page().locator('.recipe-list .file-name', { hasText: 'PNG 输出' }).waitFor();
    await page().fill('#recipe-name', 'half typed');
    await tab('导出').click();
    await page().getByRole('button', { name: 'WebP', exact: true }).click();
    await tab('配方').click();
    assert.equal(await page().inputValue('#recipe-name'), '', 'the name field starts empty again');
    await page().locator('.recipe-list li.file-item', { hasText: 'PNG 输出' }).getByRole('button', { name: '载入' }).click();
    await tab('导出').click();
    assert.deepEqual(await page().locator('[data-pane="sidebar"] button.active', { hasText: /^(WebP|JPG|PNG)$/ }).allTextContents(), ['PNG']);
    await choose(fixtures.good.slice(0, 1));
    await runBatch(1);
    assert.deepEqual(await rows(rail()).locator('.file-name').allTextContents(), ['photo-1.png']);
    assert.deepEqual(built.pageErrors, []);
  });
});
