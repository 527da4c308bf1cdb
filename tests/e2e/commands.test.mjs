import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { answerFolderDialog } from './native.mjs';

let home;
let app;
let tree;
before(async () => {
  home = freshHome();
  tree = join(home.home, 'tree');
  mkdirSync(join(tree, 'sub'), { recursive: true });
  writeFileSync(join(tree, 'photo.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x00, 0xff, 0x0a]));
  symlinkSync(join(tree, 'sub'), join(tree, 'link'));
  app = await launch(home);
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

/** One call through the real bridge; `bytes` sends a raw body. */
function call(command, { args, bytes, headers } = {}) {
  return app.page.evaluate(
    async ({ command, args, bytes, headers }) => {
      try {
        const payload = bytes ? new Uint8Array(bytes) : args;
        const value = await window.velmoraNative.invoke(command, payload, { headers });
        return { ok: true, value: value instanceof Blob ? { bytes: Array.from(new Uint8Array(await value.arrayBuffer())) } : value };
      } catch (error) {
        return { ok: false, error };
      }
    },
    { command, args, bytes, headers },
  );
}

describe('the native commands from the real page', () => {
  it('answers the five commands of the page with the launch key', async () => {
    const chosen = call('plugin:dialog|open', { args: { options: { directory: true, multiple: false, title: '选择保存位置' } } });
    await answerFolderDialog('选择保存位置', tree);
    assert.deepEqual(await chosen, { ok: true, value: tree });

    const listing = await call('plugin:fs|read_dir', { args: { path: tree } });
    assert.deepEqual(
      listing.value.sort((a, b) => a.name.localeCompare(b.name)),
      [
        { name: 'link', path: join(tree, 'link'), isDirectory: false, isFile: false, isSymlink: true },
        { name: 'photo.png', path: join(tree, 'photo.png'), isDirectory: false, isFile: true, isSymlink: false },
        { name: 'sub', path: join(tree, 'sub'), isDirectory: true, isFile: false, isSymlink: false },
      ],
    );
    const joined = await call('plugin:path|join', { args: { paths: [tree, 'photo.png'] } });
    assert.deepEqual(joined, { ok: true, value: join(tree, 'photo.png') });
    const read = await call('plugin:fs|read_file', { args: { path: joined.value } });
    assert.deepEqual(read.value.bytes, [...readFileSync(join(tree, 'photo.png'))]);

    const target = join(tree, 'sub', '结果 #1.webp');
    const written = await call('plugin:fs|write_file', { bytes: [0, 1, 254, 255], headers: { path: encodeURIComponent(target) } });
    assert.deepEqual(written, { ok: true, value: null });
    assert.deepEqual([...readFileSync(target)], [0, 1, 254, 255]);
  });

  it('answers a cancelled folder dialog with null', async () => {
    const chosen = call('plugin:dialog|open', { args: { options: { directory: true, multiple: false, title: '选择图片文件夹' } } });
    const { waitForWindow, pressKey } = await import('./native.mjs');
    pressKey(await waitForWindow((w) => w.title === '选择图片文件夹'), 'Escape');
    assert.deepEqual(await chosen, { ok: true, value: null });
  });

  it('refuses and fails with the exact texts and keeps running', async () => {
    const missing = join(tree, 'missing.png');
    const path = (p) => ({ path: encodeURIComponent(p) });
    const cases = [
      ['plugin:fs|read_text_file', { args: { path: missing } }, 'Command plugin:fs|read_text_file not allowed by ACL'],
      ['plugin:dialog|confirm', { args: { message: 'x' } }, 'Command plugin:dialog|confirm not allowed by ACL'],
      ['plugin:app|version', {}, 'plugin app not found'],
      ['plugin:fs|exists', { args: { path: tree } }, 'Command exists not found'],
      ['plugin:fs|read_dir', { args: { path: `${tree}/sub/../sub` } }, 'cannot traverse directory, rewrite the path without the use of `../`'],
      ['plugin:fs|read_file', { args: { path: missing } }, `failed to open file at path: ${missing} with error: No such file or directory`],
      ['plugin:fs|read_dir', { args: { path: missing } }, `failed to read directory at path: ${missing} with error: No such file or directory`],
      ['plugin:fs|write_file', { bytes: [1] }, 'missing file path'],
      ['plugin:fs|write_file', { bytes: [1], headers: { path: `${encodeURIComponent(tree)}/%FF.png` } }, 'path is not a valid UTF-8'],
      ['plugin:fs|write_file', { args: { data: [1] }, headers: path(join(tree, 'x.png')) }, 'unexpected invoke body'],
      ['plugin:fs|write_file', { bytes: [1], headers: path(join(tree, 'nowhere', 'x.png')) },
        `failed to open file at path: ${join(tree, 'nowhere', 'x.png')} with error: No such file or directory (ENOENT)`],
      ['plugin:opener|open_url', { args: { url: 'file:///etc/passwd' } }, 'Not allowed to open url file:///etc/passwd'],
    ];
    for (const [command, request, error] of cases) {
      assert.deepEqual(await call(command, request), { ok: false, error }, command);
    }
    const list = await call('plugin:fs|write_file', { args: [72, 105, 300, -1], headers: path(join(tree, 'list.txt')) });
    assert.deepEqual(list, { ok: true, value: null });
    assert.equal(readFileSync(join(tree, 'list.txt'), 'latin1'), 'Hi,');
  });

  it('never answers a call with another key and reports it in one line', async () => {
    const wrongKey = 'not-the-launch-key!!';
    const out = await app.page.evaluate(async (wrongKey) => {
      // A copy of a real call with a foreign key goes out first over the same channel.
      const transport = qt.webChannelTransport;
      const { send, onmessage } = transport;
      const fakeId = 987654321;
      let answeredForeign = false;
      transport.onmessage = (message) => {
        const text = typeof message.data === 'string' ? message.data : JSON.stringify(message.data);
        const data = JSON.parse(text);
        if (data.type === 10 && data.id === fakeId) return; // the channel's own receipt of the copy
        if (text.includes(String(fakeId))) answeredForeign = true;
        onmessage.call(transport, message);
      };
      transport.send = (text) => {
        const message = JSON.parse(text);
        if (message.type === 6 && String(message.args?.[0]).includes('plugin:path|join')) {
          const request = JSON.parse(message.args[0]);
          send.call(transport, JSON.stringify({ ...message, id: fakeId, args: [JSON.stringify({ ...request, id: fakeId, key: wrongKey })] }));
        }
        send.call(transport, text);
      };
      try {
        const joined = await window.velmoraNative.invoke('plugin:path|join', { paths: ['/a', 'b'] });
        return { joined, answeredForeign };
      } finally {
        transport.send = send;
        transport.onmessage = onmessage;
      }
    }, wrongKey);
    assert.deepEqual(out, { joined: '/a/b', answeredForeign: false });
    const lines = app.stderr().split('\n').filter((line) => line.includes(wrongKey));
    assert.equal(lines.length, 1, app.stderr());
  });
});
