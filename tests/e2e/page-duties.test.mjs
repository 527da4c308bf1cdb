import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { downloadFinished, recordOpenedUrls, until } from './native.mjs';

let home;
let app;
let openedUrls;
before(async () => {
  home = freshHome();
  openedUrls = recordOpenedUrls(home);
  app = await launch(home);
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

describe('what the page relies on from the shell', { timeout: 120000 }, () => {
  it('opens new-window links through the system handler and keeps the page', async () => {
    await app.page.evaluate(() => {
      for (const [href, target, ctrlKey] of [
        ['https://example.com/new-window', '_blank', false],
        ['http://example.com/with-ctrl', '', true],
        ['https://example.com/plain', '', false],
      ]) {
        const link = Object.assign(document.createElement('a'), { href, target, textContent: href });
        // A plain link must not take the page away either.
        document.body.append(link);
        link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey }));
        link.remove();
      }
    });
    const opened = await until(() => existsSync(openedUrls) && readFileSync(openedUrls, 'utf8').split('\n').filter(Boolean).length >= 2 && readFileSync(openedUrls, 'utf8'), 'two opened URLs');
    assert.deepEqual(opened.split('\n').filter(Boolean).sort(), ['http://example.com/with-ctrl', 'https://example.com/new-window']);
    assert.equal(await app.page.evaluate(() => location.href), 'velmora://localhost/index.html');
  });

  it('saves downloads into the download folder under the page name, never replacing a file', async () => {
    const downloads = join(home.home, 'Downloads');
    mkdirSync(downloads, { recursive: true });
    writeFileSync(join(downloads, 'results.zip'), 'kept');
    await app.page.evaluate(() => {
      for (const text of ['first', 'second']) {
        const url = URL.createObjectURL(new Blob([text]));
        const link = Object.assign(document.createElement('a'), { href: url, download: 'results.zip' });
        document.body.append(link);
        link.click();
        link.remove();
      }
    });
    await until(() => ['results (1).zip', 'results (2).zip'].every((name) => downloadFinished(downloads, name)), 'two downloads');
    assert.deepEqual(readdirSync(downloads).sort(), ['results (1).zip', 'results (2).zip', 'results.zip']);
    assert.equal(readFileSync(join(downloads, 'results.zip'), 'utf8'), 'kept');
    const contents = ['results (1).zip', 'results (2).zip'].map((n) => readFileSync(join(downloads, n), 'utf8')).sort();
    assert.deepEqual(contents, ['first', 'second']);
  });

  it('lets the page write to the clipboard', async () => {
    const outcome = await app.page.evaluate(() => navigator.clipboard.writeText('Velmora 剪贴板').then(() => 'written', (e) => String(e)));
    assert.equal(outcome, 'written');
  });
});
