import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { closeSync, ftruncateSync, mkdirSync, openSync, readdirSync, readFileSync, renameSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';

let home;
let app;
let tree;
before(async () => {
  home = freshHome();
  tree = join(home.home, 'tree');
  mkdirSync(tree);
  writeFileSync(join(tree, 'photo.png'), 'PNG');
  app = await launch(home);
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

/** One call through the real bridge with a time limit; `surrogate` marks where a lone one goes. */
function call(command, { args, bytes, headers } = {}) {
  return app.page.evaluate(
    async ({ command, args, bytes, headers }) => {
      const lone = (text) => (typeof text === 'string' ? text.replaceAll('<lone>', String.fromCharCode(0xd800)) : text);
      const payload = bytes ? new Uint8Array(bytes) : args && Object.fromEntries(Object.entries(args).map(([k, v]) => [k, lone(v)]));
      const sent = window.velmoraNative
        .invoke(lone(command), payload, { headers: headers && Object.fromEntries(Object.entries(headers).map(([k, v]) => [k, lone(v)])) })
        .then(
          async (value) => ({ ok: true, value: value instanceof Blob ? { bytes: Array.from(new Uint8Array(await value.arrayBuffer())) } : value }),
          (error) => ({ ok: false, error }),
        );
      const silence = new Promise((resolve) => setTimeout(() => resolve({ unanswered: true }), 5000));
      return Promise.race([sent, silence]);
    },
    { command, args, bytes, headers },
  );
}

describe('hostile calls from the page', { timeout: 120000 }, () => {
  it('answers paths the system cannot use with an error and keeps running', async () => {
    const empty = 'invalid path: the path is empty';
    const cases = [
      ['plugin:fs|read_file', { args: { path: '' } }, empty],
      ['plugin:fs|read_dir', { args: { path: '' } }, empty],
      ['plugin:fs|read_file', { args: { path: 'file:' } }, empty],
      ['plugin:fs|read_file', { args: { path: 'file:?q' } }, empty],
      ['plugin:fs|read_dir', { args: { path: 'file:#f' } }, empty],
      ['plugin:fs|write_file', { bytes: [1], headers: { path: '' } }, empty],
      ['plugin:fs|read_file', { args: { path: `${tree}/photo.png\u0000.txt` } }, 'invalid path: the path contains a NUL character'],
    ];
    for (const [command, request, error] of cases) {
      assert.deepEqual(await call(command, request), { ok: false, error }, `${command} ${JSON.stringify(request)}`);
    }
    assert.deepEqual(await call('plugin:fs|read_file', { args: { path: join(tree, 'photo.png') } }), {
      ok: true,
      value: { bytes: [...Buffer.from('PNG')] },
    });
  });

  it('answers a call holding a lone surrogate with an error, wherever it stands', async () => {
    const error = 'invalid call: a text holds a lone UTF-16 surrogate';
    const cases = [
      ['plugin:fs|read_file', { args: { path: `${tree}/photo.png<lone>` } }],
      ['plugin:path|join', { args: { paths: undefined, extra: '<lone>' } }],
      ['plugin:fs|write_file', { bytes: [1], headers: { path: `${encodeURIComponent(tree)}/a.png`, options: '<lone>' } }],
      ['plugin:fs|read_dir<lone>', { args: { path: tree } }],
    ];
    for (const [command, request] of cases) {
      assert.deepEqual(await call(command, request), { ok: false, error }, command);
    }
    assert.deepEqual(await call('plugin:path|join', { args: { paths: ['/a', 'b'] } }), { ok: true, value: '/a/b' });
  });

  it('refuses a save into a folder swapped for a link after it was chosen', async () => {
    const chosen = join(home.home, 'chosen');
    const elsewhere = join(home.home, 'elsewhere');
    mkdirSync(chosen);
    mkdirSync(elsewhere);
    const path = encodeURIComponent(join(chosen, 'a.png'));
    assert.deepEqual(await call('plugin:fs|write_file', { bytes: [1], headers: { path } }), { ok: true, value: null });
    renameSync(chosen, join(home.home, 'moved'));
    symlinkSync(elsewhere, chosen);
    assert.deepEqual(await call('plugin:fs|write_file', { bytes: [2], headers: { path } }), {
      ok: false,
      error: `failed to open file at path: ${join(chosen, 'a.png')} with error: Too many levels of symbolic links (ELOOP)`,
    });
    assert.deepEqual(readdirSync(elsewhere), []);
    assert.deepEqual([...readFileSync(join(home.home, 'moved', 'a.png'))], [1]);
  });

  it('refuses to read a file larger than 4 GiB without reading it', async () => {
    const big = join(tree, 'huge.png');
    const fd = openSync(big, 'w');
    ftruncateSync(fd, 5 * 2 ** 30); // sparse: no room taken on the disk
    closeSync(fd);
    assert.deepEqual(await call('plugin:fs|read_file', { args: { path: big } }), {
      ok: false,
      error: `failed to read file as text at path: ${big} with error: the file is larger than the 4 GiB a read may take`,
    });
  });

  it('gives the page no local file without the bridge, while the page and the bridge work', async () => {
    const url = `file://${join(tree, 'photo.png')}`;
    const direct = await app.page.evaluate(async (url) => {
      const xhr = await new Promise((resolve) => {
        const request = new XMLHttpRequest();
        request.onload = () => resolve({ status: request.status, text: request.responseText });
        request.onerror = () => resolve({ failed: true });
        try {
          request.open('GET', url);
          request.send();
        } catch (error) {
          resolve({ failed: true, thrown: String(error) });
        }
      });
      const fetched = await fetch(url).then(
        (response) => response.text(),
        () => null,
      );
      return { xhrFailed: xhr.failed === true, fetched, pageShown: document.getElementById('root')?.childElementCount > 0 };
    }, url);
    assert.deepEqual(direct, { xhrFailed: true, fetched: null, pageShown: true });
    assert.deepEqual(await call('plugin:fs|read_file', { args: { path: join(tree, 'photo.png') } }), {
      ok: true,
      value: { bytes: [...Buffer.from('PNG')] },
    });
  });
});
