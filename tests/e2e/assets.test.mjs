import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, invokeKeyOf, launch, repoRoot } from './shell.mjs';

// The page cannot fetch() its own scheme on this engine; XMLHttpRequest works.
function request(page, path) {
  return page.evaluate(
    (path) =>
      new Promise((resolve, reject) => {
        const xhr = new XMLHttpRequest();
        xhr.open('GET', path);
        xhr.responseType = 'arraybuffer';
        xhr.onload = async () => {
          const digest = await crypto.subtle.digest('SHA-256', xhr.response);
          resolve({
            status: xhr.status,
            type: xhr.getResponseHeader('Content-Type'),
            headers: xhr.getAllResponseHeaders().toLowerCase(),
            sha256: Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join(''),
          });
        };
        xhr.onerror = () => reject(new Error(`request for ${path} failed`));
        xhr.send();
      }),
    path,
  );
}

const sha256Of = (file) => createHash('sha256').update(readFileSync(join(repoRoot, 'dist', file))).digest('hex');

test('the page and every asset come from the embedded table with their types', async () => {
  const home = freshHome();
  const app = await launch(home);
  try {
    const page = sha256Of('index.html');
    const cases = [
      ['/index.html', 'index.html', 'text/html'],
      ['/assets/index-CIeMZ6AT.js', 'assets/index-CIeMZ6AT.js', 'text/javascript'],
      ['/assets/worker-ByvoPxkz.js', 'assets/worker-ByvoPxkz.js', 'text/javascript'],
      ['/assets/heic-converter.js', 'assets/heic-converter.js', 'text/javascript'],
      ['/assets/index-BjxuBNTu.css', 'assets/index-BjxuBNTu.css', 'text/css'],
      ['/favicon.png', 'favicon.png', 'image/png'],
      ['/favicon%2Epng', 'favicon.png', 'image/png'],
      ['/', 'index.html', 'text/html'],
      ['/made-up-page', 'index.html', 'text/html'],
      ['/assets/', 'index.html', 'text/html'],
      ['/assets/missing-module.js', 'index.html', 'text/html'],
      ['/Favicon.png', 'index.html', 'text/html'],
    ];
    for (const [path, file, type] of cases) {
      const answer = await request(app.page, path);
      assert.equal(answer.status, 200, path);
      assert.equal(answer.type, type, path);
      assert.equal(answer.sha256, file === 'index.html' ? page : sha256Of(file), path);
      assert.doesNotMatch(answer.headers, /content-security-policy/, path);
    }
    assert.equal(await app.page.title(), 'Velmora — 本地图片批处理');
    // Script modules load from the app's scheme by import().
    const exported = await app.page.evaluate(async () => typeof (await import('/assets/heic-converter.js')).heicToPng);
    assert.equal(exported, 'function');
  } finally {
    await app.close();
    home.remove();
  }
});

test('the bridge object is present and answers unknown commands with an error text', async () => {
  const home = freshHome();
  const app = await launch(home);
  try {
    const answers = await app.page.evaluate(async () => {
      const failure = (call) => call.then(() => 'answered', (error) => String(error));
      return {
        os: window.velmoraNative.os,
        ungranted: await failure(window.velmoraNative.invoke('plugin:nowhere|x')),
        unservedGroup: await failure(window.velmoraNative.invoke('plugin:app|version')),
        unservedCommand: await failure(window.velmoraNative.invoke('plugin:fs|exists', { path: '/' })),
      };
    });
    assert.deepEqual(answers, {
      os: 'linux',
      ungranted: 'Command plugin:nowhere|x not allowed by ACL',
      unservedGroup: 'plugin app not found',
      unservedCommand: 'Command exists not found',
    });
  } finally {
    await app.close();
    home.remove();
  }
});

test('a call with another key is never answered, and the drop is reported', async () => {
  const home = freshHome();
  const app = await launch(home);
  try {
    const key = await invokeKeyOf(app.page);
    // Straight over the channel, as a page that forges calls would do; calls are handled in order.
    const answers = await app.page.evaluate(
      (key) =>
        new Promise((resolve) => {
          new QWebChannel(qt.webChannelTransport, (channel) => {
            const bridge = channel.objects.velmoraBridge;
            const seen = [];
            bridge.answered.connect((text) => {
              seen.push(JSON.parse(text));
              if (seen.some((reply) => reply.id === 2)) resolve(seen);
            });
            bridge.invoke(JSON.stringify({ id: 1, key: 'not-the-key', command: 'plugin:fs|read_file', args: {} }));
            bridge.invoke(JSON.stringify({ id: 2, key, command: 'plugin:fs|read_file', args: {} }));
          });
        }),
      key,
    );
    assert.deepEqual(answers, [{ id: 2, error: 'invalid args `path` for command `read_file`: expected a text' }]);
    assert.match(app.stderr(), /wrong invoke key: not-the-key\n/);
  } finally {
    await app.close();
    home.remove();
  }
});
