import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openHarness, reactPackages, repoRoot } from '../harness.mjs';
import { downloadsDuring } from '../bridge/downloads.mjs';

let harness;
before(async () => {
  harness = await openHarness({ prebundle: reactPackages });
});
after(() => harness.close());

/** Runs `body(modules, arg)` in the page with the probe, the reader and the page tools at hand. */
function inPage(body, arg) {
  return harness.page.evaluate(
    async ({ body, arg }) => {
      const modules = {
        probe: await import('/tests/browser/workbench/panel-probe.tsx'),
        read: await import('/tests/browser/workbench/read-panels.ts'),
        tools: await import('/tests/browser/page-tools.ts'),
      };
      return new Function('modules', 'arg', `return (${body})(modules, arg)`)(modules, arg);
    },
    { body: body.toString(), arg },
  );
}

/** Mounts a report of `results` real results (with icons when asked) and `errors` errors. */
function mountReport({ results, errors = 0, icoSizes }) {
  return inPage(
    async ({ probe }, { results, errors, icoSizes }) => {
      const list = await probe.realResults(results, icoSizes);
      probe.mountResults({ results: list, errors: probe.errors(errors) });
      return list.map((r) => ({ name: r.name, originalSize: r.originalSize, size: r.blob.size, width: r.width, height: r.height }));
    },
    { results, errors, icoSizes },
  );
}

// Small painted files: below 1024 bytes or a few KB; an independent figure to compare with.
const bytes = (n) => (n < 1024 ? `${n} B` : `${(n / 1024).toFixed(1)} KB`);

const read = () => inPage(({ read }) => read.readResults());

describe('ResultsPanel', () => {
  it('one result and no errors: the title with the count, one row, nothing else', async () => {
    const [made] = await mountReport({ results: 1 });
    const panel = await read();
    assert.equal(panel.title, '处理结果(1 张成功)');
    assert.deepEqual(panel.headButtons, []);
    assert.equal(panel.summary, null);
    assert.equal(panel.toggle, null);
    assert.equal(panel.errors, null);
    assert.equal(panel.listMaxHeight, '260px');
    assert.equal(panel.rows.length, 1);
    const [row] = panel.rows;
    assert.equal(row.name, '图1.webp');
    assert.equal(row.nameTitle, '图1.webp');
    assert.equal(row.metas[0].text, `${made.width}×${made.height}`);
    assert.deepEqual(row.buttons, ['Base64', '下载'], 'no icon button without an icon file');
  });

  it('two results: the ZIP button and the summary of the totals', async () => {
    const made = await mountReport({ results: 2 });
    const panel = await read();
    assert.deepEqual(panel.headButtons, ['打包下载 ZIP']);
    const input = made[0].originalSize + made[1].originalSize;
    const output = made[0].size + made[1].size;
    const percent = Math.floor(((output - input) * 100) / input + 0.5);
    assert.equal(panel.summary, `总体积 ${bytes(input)} → ${bytes(output)}(${percent > 0 ? '+' : ''}${percent}%)`);
  });

  for (const [count, rows, toggle] of [
    [8, 8, null],
    [9, 8, '展开全部 9 张'],
  ]) {
    it(`${count} results show ${rows} rows${toggle ? ' and the toggle' : ' and no toggle'}`, async () => {
      await mountReport({ results: count });
      const panel = await read();
      assert.equal(panel.rows.length, rows);
      assert.equal(panel.toggle, toggle);
    });
  }

  it('the toggle shows all rows and collapses them again, the list limit staying', async () => {
    await mountReport({ results: 10 });
    await harness.page.click('.results button.link');
    let panel = await read();
    assert.deepEqual(panel.rows.map((r) => r.name), Array.from({ length: 10 }, (_, i) => `图${i + 1}.webp`));
    assert.equal(panel.toggle, '收起列表');
    assert.equal(panel.listMaxHeight, '260px');
    await harness.page.click('.results button.link');
    panel = await read();
    assert.equal(panel.rows.length, 8);
    assert.equal(panel.toggle, '展开全部 10 张');
  });

  for (const [count, shown, more] of [
    [1, 1, false],
    [5, 5, false],
    [6, 5, true],
  ]) {
    it(`${count} errors: ${shown} paragraphs${more ? ' and the count of all' : ''}`, async () => {
      await mountReport({ results: 1, errors: count });
      const panel = await read();
      assert.equal(panel.title, `处理结果(1 张成功,${count} 张失败)`);
      const expected = Array.from({ length: shown }, (_, i) => `⚠ 坏${i + 1}.png:解码失败 ${i + 1}`);
      assert.deepEqual(panel.errors, more ? [...expected, `…等共 ${count} 个失败`] : expected);
    });
  }

  it('a report of errors alone: ok = 0 with the fail part, no list, the error box', async () => {
    await mountReport({ results: 0, errors: 1 });
    const panel = await read();
    assert.equal(panel.title, '处理结果(0 张成功,1 张失败)');
    assert.deepEqual(panel.rows, []);
    assert.equal(panel.listMaxHeight, null, 'no list at all');
    assert.deepEqual(panel.headButtons, []);
    assert.deepEqual(panel.errors, ['⚠ 坏1.png:解码失败 1']);
  });

  it('shows the size change down (same size included) or up, with the byte counts as its tooltip', async () => {
    const rows = await inPage(async ({ probe, read }) => {
      const [result] = await probe.realResults(1);
      const size = result.blob.size;
      const report = {
        results: [
          { ...result, name: 'same.webp', originalSize: size },
          { ...result, name: 'larger.webp', originalSize: size - 1 },
          { ...result, name: 'smaller.webp', originalSize: size * 4 },
        ],
        errors: [],
      };
      probe.mountResults(report);
      return { size, rows: read.readResults().rows.map((r) => r.metas[1]) };
    });
    const { size } = rows;
    const b = bytes;
    assert.ok(size > 200 && size < 1024, `a small painted image (${size} bytes)`);
    assert.deepEqual(rows.rows, [
      { text: `${b(size)} → ${b(size)}(0%)`, className: 'file-meta delta-down', title: `${size} → ${size}` },
      // One byte larger rounds to 0% and still counts as larger.
      { text: `${b(size - 1)} → ${b(size)}(0%)`, className: 'file-meta delta-up', title: `${size - 1} → ${size}` },
      { text: `${b(size * 4)} → ${b(size)}(-75%)`, className: 'file-meta delta-down', title: `${size * 4} → ${size}` },
    ]);
  });

  it('speaks English after the language switch', async () => {
    await harness.page.evaluate(() => localStorage.setItem('quorvane:lang', 'en'));
    try {
      await mountReport({ results: 9, errors: 6 });
      const panel = await read();
      assert.equal(panel.title, 'Results (9 ok, 6 failed)');
      assert.deepEqual(panel.headButtons, ['Download ZIP']);
      assert.match(panel.summary, /^Total .+ → .+ \([+-]?\d+%\)$/);
      assert.equal(panel.toggle, 'Show all 9');
      assert.equal(panel.errors.at(-1), '…6 failures in total');
      assert.deepEqual(panel.rows[0].buttons, ['Base64', 'Download']);
    } finally {
      await harness.page.evaluate(() => localStorage.removeItem('quorvane:lang'));
    }
  });
});

describe('ResultRow and ResultsPanel buttons', () => {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-results-'));
  after(() => rmSync(dir, { recursive: true, force: true }));

  it('the download and icon buttons save the row’s image and icon file under their names', async () => {
    await mountReport({ results: 2, icoSizes: [16, 32] });
    const row = harness.page.locator('.results li.file-item').nth(1);
    assert.deepEqual(await row.locator('button').allTextContents(), ['图2.ico', 'Base64', '下载']);
    const expected = await inPage(async ({ tools }) => {
      // The same two files the probe made, read back from the mounted rows' sources is not
      // possible, so the test re-makes them: painting and encoding are deterministic.
      const { realResults } = await import('/tests/browser/workbench/panel-probe.tsx');
      const [, second] = await realResults(2, [16, 32]);
      return { blob: await tools.base64Of(second.blob), ico: await tools.base64Of(second.ico) };
    });
    const { files } = await downloadsDuring(harness.page, 2, async () => {
      await row.getByRole('button', { name: '下载' }).click();
      await row.getByRole('button', { name: '图2.ico' }).click();
    });
    assert.deepEqual(files.map((f) => f.name), ['图2.webp', '图2.ico']);
    assert.equal(files[0].bytes.toString('base64'), expected.blob);
    assert.equal(files[1].bytes.toString('base64'), expected.ico);
    const icoPath = join(dir, 'icon.ico');
    writeFileSync(icoPath, files[1].bytes);
    assert.deepEqual(execFileSync('identify', ['-format', '%wx%h\n', icoPath], { encoding: 'utf8' }).trim().split('\n'), ['16x16', '32x32']);
  });

  it('the ZIP button downloads every result, shown or not, which Python’s zipfile reads back', async () => {
    const made = await mountReport({ results: 9 });
    const { files } = await downloadsDuring(harness.page, 1, () => harness.page.click('.results-head button'));
    const [archive] = files;
    assert.match(archive.name, /^quorvane-\d+\.zip$/);
    const path = join(dir, archive.name);
    writeFileSync(path, archive.bytes);
    const report = JSON.parse(execFileSync('python3', [join(repoRoot, 'tests/browser/bridge/zip-report.py'), path], { encoding: 'utf8' }));
    assert.equal(report.firstBad, null);
    assert.deepEqual(report.entries.map((e) => [e.name, e.size]), made.map((m) => [m.name, m.size]));
  });

  it('the copy button reads 已复制 once the data URL is on the clipboard, and stays so', async () => {
    await harness.page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: harness.origin });
    try {
      await mountReport({ results: 1 });
      const button = harness.page.locator('.results li.file-item button').first();
      await button.click();
      await harness.page.waitForFunction(() => document.querySelector('.results li.file-item button')?.textContent === '已复制');
      const pasted = await harness.page.evaluate(() => navigator.clipboard.readText());
      const expected = await inPage(async ({ probe, tools }) => {
        const [result] = await probe.realResults(1);
        return `data:image/webp;base64,${await tools.base64Of(result.blob)}`;
      });
      assert.equal(pasted, expected);
      await harness.page.waitForTimeout(300);
      assert.equal(await button.textContent(), '已复制');
    } finally {
      await harness.page.context().clearPermissions();
    }
  });

  it('the copy button reads 已下载 when the clipboard refuses, and the text file holds exactly the data URL', async () => {
    const cdp = await harness.page.context().newCDPSession(harness.page);
    await cdp.send('Browser.setPermission', { permission: { name: 'clipboard-write' }, setting: 'denied', origin: harness.origin });
    try {
      await mountReport({ results: 1 });
      const { files } = await downloadsDuring(harness.page, 1, () => harness.page.locator('.results li.file-item button').first().click());
      await harness.page.waitForFunction(() => document.querySelector('.results li.file-item button')?.textContent === '已下载');
      const expected = await inPage(async ({ probe, tools }) => {
        const [result] = await probe.realResults(1);
        return `data:image/webp;base64,${await tools.base64Of(result.blob)}`;
      });
      assert.match(files[0].name, /^base64-\d+\.txt$/);
      assert.equal(files[0].bytes.toString('latin1'), expected);
    } finally {
      await cdp.send('Browser.resetPermissions', {});
      await cdp.detach();
    }
  });
});

describe('downloads the shell reports it gave up', () => {
  before(() =>
    harness.page.evaluate(() => {
      // The shell's bridge as far as the panel hears of downloads: the test reports failures.
      const listeners = new Set();
      window.downloadListeners = listeners;
      window.velmoraNative = {
        os: 'linux',
        invoke: () => Promise.reject(new Error('no commands here')),
        onDownloadFailed(listener) {
          listeners.add(listener);
          return () => listeners.delete(listener);
        },
      };
    }),
  );
  after(() => harness.page.evaluate(() => delete window.velmoraNative));

  const report = (failure) => harness.page.evaluate((failure) => window.downloadListeners.forEach((listener) => listener(failure)), failure);
  const lines = () => harness.page.evaluate(() => [...document.querySelectorAll('.results .download-failures p')].map((p) => p.textContent));

  it('lists each download of its own that failed, with the reason, and no other', async () => {
    await mountReport({ results: 2, icoSizes: [16] });
    const row = harness.page.locator('.results li.file-item').nth(1);
    const cdp = await harness.page.context().newCDPSession(harness.page);
    await cdp.send('Browser.setPermission', { permission: { name: 'clipboard-write' }, setting: 'denied', origin: harness.origin });
    let started;
    try {
      ({ files: started } = await downloadsDuring(harness.page, 4, async () => {
        await harness.page.click('.results-head button');
        await row.getByRole('button', { name: '下载' }).click();
        await row.getByRole('button', { name: '图2.ico' }).click();
        await row.getByRole('button', { name: 'Base64' }).click();
      }));
    } finally {
      await cdp.send('Browser.resetPermissions', {});
      await cdp.detach();
    }
    const names = started.map((f) => f.name);
    const zip = names.find((n) => /^quorvane-\d+\.zip$/.test(n));
    const text = names.find((n) => /^base64-\d+\.txt$/.test(n));
    assert.ok(zip !== undefined && text !== undefined, names.join(', '));
    const cases = [
      [zip, 'noSpace', `⚠ ${zip} 下载失败:磁盘空间不足`],
      ['图2.webp', 'denied', '⚠ 图2.webp 下载失败:只读或没有权限'],
      ['图2.ico', 'tooLarge', '⚠ 图2.ico 下载失败:文件超过该磁盘允许的大小'],
      [text, 'nameTooLong', `⚠ ${text} 下载失败:此处不接受这个文件名`],
      ['图2.webp', 'something new', '⚠ 图2.webp 下载失败:文件未能写入'],
    ];
    // A download this panel never started (another panel's, say) is not its to list.
    await report({ file: '图1.webp', reason: 'noSpace' });
    for (const [file, reason] of cases) await report({ file, reason });
    assert.deepEqual(await lines(), cases.map(([, , line]) => line));
  });

  it('keeps the five newest, and stops listening once the panel is gone', async () => {
    await mountReport({ results: 1 });
    await downloadsDuring(harness.page, 1, () => harness.page.locator('.results li.file-item').getByRole('button', { name: '下载' }).click());
    for (let i = 0; i < 7; i++) await report({ file: '图1.webp', reason: i % 2 === 0 ? 'noSpace' : 'failed' });
    const shown = await lines();
    assert.equal(shown.length, 5);
    assert.equal(shown[0], '⚠ 图1.webp 下载失败:磁盘空间不足', 'the third of seven');
    await harness.page.evaluate(() => import('/tests/browser/workbench/panel-probe.tsx').then((probe) => probe.unmount()));
    assert.equal(await harness.page.evaluate(() => window.downloadListeners.size), 0);
  });
});
