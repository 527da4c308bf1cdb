// Body parts and answer tokens sent straight over the channel, as a page that forges them would.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, invokeKeyOf, launch } from './shell.mjs';
import { writeRandomFile } from './large-file.mjs';
import { residentKiB, withDescendants } from '../../bench/process-memory.mjs';

const mismatch = "invalid call: the body's parts do not add up to its total";
const MiB = 1024 * 1024;

/** The bridge object on a channel of its own, whose answers collect in `window.raw.answers`. */
async function openRawChannel(page) {
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        new QWebChannel(qt.webChannelTransport, (channel) => {
          const bridge = channel.objects.velmoraBridge;
          window.raw = { bridge, answers: new Map() };
          bridge.answered.connect((text) => {
            const reply = JSON.parse(text);
            window.raw.answers.set(reply.id, reply);
          });
          resolve();
        });
      }),
  );
}

/** The answer to call `id`, or null when none came within `ms`. */
function answerTo(page, id, ms = 5000) {
  return page.evaluate(
    async ({ id, ms }) => {
      for (const until = Date.now() + ms; Date.now() < until; await new Promise((r) => setTimeout(r, 20))) {
        if (window.raw.answers.has(id)) return window.raw.answers.get(id);
      }
      return null;
    },
    { id, ms },
  );
}

const writeCall = (key, id, path, fields) =>
  JSON.stringify({ id, key, command: 'plugin:fs|write_file', headers: { path: encodeURIComponent(path) }, ...fields });

const shellKiB = (app) => residentKiB(app.child.pid);
const treeKiB = (app) => withDescendants([app.child.pid]).reduce((sum, pid) => sum + residentKiB(pid), 0);

describe('body parts sent straight over the channel', { timeout: 240000 }, () => {
  let home;
  let app;
  let key;
  before(async () => {
    home = freshHome();
    app = await launch(home);
    key = await invokeKeyOf(app.page);
    await openRawChannel(app.page);
  });
  after(async () => {
    const exit = await app.close();
    home.remove();
    assert.equal(exit.code, 0, exit.stderr);
  });

  it('takes a loop of parts declaring 4 GiB each without ending, and memory follows the bytes sent', async () => {
    const startKiB = shellKiB(app);
    const taken = await app.page.evaluate(
      ({ key }) =>
        new Promise((resolve) => {
          const count = 32000;
          let acknowledged = 0;
          const first = 1000000;
          window.raw.bridge.answered.connect((text) => {
            const reply = JSON.parse(text);
            if (reply.id >= first && reply.id < first + count && reply.part === true && ++acknowledged === count)
              resolve(acknowledged);
          });
          for (let i = 0; i < count; i++) window.raw.bridge.appendBody(key, first + i, 4 * 1024 ** 3, 'eA==');
          setTimeout(() => resolve(acknowledged), 90000);
        }),
      { key },
    );
    assert.equal(taken, 32000);
    assert.equal(app.child.exitCode, null, app.stderr());
    const grownMiB = (shellKiB(app) - startKiB) / 1024;
    assert.ok(grownMiB < 100, `the shell grew by ${grownMiB.toFixed(0)} MiB`);
  });

  it('drops a part without the launch key, and reports it like any unkeyed call', async () => {
    await app.page.evaluate(({ key }) => {
      window.raw.bridge.appendBody('not-the-key', 41, 2, 'eA==');
      // Had the foreign part been taken, this body would be whole.
      window.raw.bridge.invoke(
        JSON.stringify({ id: 41, key, command: 'plugin:fs|write_file', headers: { path: '' }, body: 'eA==', total: 2 }),
      );
    }, { key });
    assert.deepEqual(await answerTo(app.page, 41), { id: 41, error: mismatch });
    assert.match(app.stderr(), /dropped a body part of call 41 with the wrong invoke key: not-the-key\n/);
  });

  it('refuses a body whose parts do not add up, and the old file stays as it was', async () => {
    const target = join(home.home, 'kept.bin');
    writeFileSync(target, 'OLD!');
    const cases = [
      ['a 4-byte part and a 2-byte call, declaring 100', 7, [['AQIDBA==', 100]], { body: 'BQY=', total: 100 }],
      ['a total that is not a number, with no parts', 8, [], { body: '', total: 'many' }],
      ['a part that declares another total', 9, [['AQIDBA==', 6]], { body: 'BQY=', total: 100 }],
    ];
    for (const [name, id, parts, fields] of cases) {
      const acks = await app.page.evaluate(
        async ({ key, id, parts, call }) => {
          for (const [part, total] of parts) window.raw.bridge.appendBody(key, id, total, part);
          window.raw.bridge.invoke(call);
          return parts.length;
        },
        { key, id, parts, call: writeCall(key, id, target, fields) },
      );
      assert.equal(acks, parts.length);
      assert.deepEqual(await answerTo(app.page, id), { id, error: mismatch }, name);
      assert.equal(readFileSync(target, 'latin1'), 'OLD!', name);
    }
  });

  it('gives a reloaded page none of the parts or answers of the page before it', async () => {
    const target = join(home.home, 'reload.bin');
    writeFileSync(target, 'OLD!');
    // Large enough to be answered by a transfer rather than in the answer itself.
    const unread = join(home.home, 'unread.bin');
    writeFileSync(unread, Buffer.alloc(MiB, 7));
    // Call ids start again after a reload: parts left under one must not join the new call.
    await app.page.evaluate(
      ({ key, call }) => {
        window.raw.bridge.appendBody(key, 5, 6, 'YWJjZA==');
        window.raw.bridge.invoke(call);
      },
      { key, call: JSON.stringify({ id: 6, key, command: 'plugin:fs|read_file', args: { path: unread } }) },
    );
    const answer = await answerTo(app.page, 6);
    assert.equal(answer?.size, MiB, JSON.stringify(answer));
    await app.page.reload();
    await openRawChannel(app.page);
    await app.page.evaluate((call) => window.raw.bridge.invoke(call), writeCall(key, 5, target, { body: 'ZWY=', total: 6 }));
    assert.deepEqual(await answerTo(app.page, 5), { id: 5, error: mismatch });
    assert.equal(readFileSync(target, 'latin1'), 'OLD!');
    const fetched = await app.page.evaluate(
      (token) =>
        new Promise((resolve) => {
          const xhr = new XMLHttpRequest();
          xhr.open('GET', '/.transfer/' + token);
          xhr.onload = () => resolve(`read ${xhr.status}`);
          xhr.onerror = () => resolve('failed');
          xhr.send();
        }),
      answer.transfer,
    );
    assert.equal(fetched, 'failed');
  });
});

describe('transfers a page leaves behind', { timeout: 300000 }, () => {
  let home;
  let app;
  before(async () => {
    home = freshHome();
    app = await launch(home);
  });
  after(async () => {
    const exit = await app.close();
    home.remove();
    assert.equal(exit.code, 0, exit.stderr);
  });

  it('give their memory back once they make no progress', async (t) => {
    const file = join(home.home, 'answer.bin');
    writeRandomFile(file, 50 * MiB);
    const key = await invokeKeyOf(app.page);
    await openRawChannel(app.page);
    await sleep(2000);
    const start = { shell: shellKiB(app), tree: treeKiB(app) };
    const held = await app.page.evaluate(
      async ({ key, file, MiB }) => {
        const bytes = new Uint8Array(8 * MiB).map((_, i) => (i * 2654435761) >>> 24);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        const part = btoa(text);
        const wait = async (id) => {
          while (!window.raw.answers.has(id)) await new Promise((r) => setTimeout(r, 5));
          return window.raw.answers.get(id);
        };
        const replies = [];
        // 50 bodies of 16 MiB abandoned after their first 8 MiB.
        for (let id = 100; id < 150; id++) {
          window.raw.bridge.appendBody(key, id, 16 * MiB, part);
          replies.push(await wait(id));
        }
        // 20 answers of 50 MiB whose tokens are never read.
        for (let id = 200; id < 220; id++) {
          window.raw.bridge.invoke(JSON.stringify({ id, key, command: 'plugin:fs|read_file', args: { path: file } }));
          replies.push(await wait(id));
        }
        return replies.filter((reply) => reply.part === true || reply.size === 50 * MiB).length;
      },
      { key, file, MiB },
    );
    assert.equal(held, 70);
    const loaded = { shell: shellKiB(app), tree: treeKiB(app) };
    let end = loaded;
    for (const until = Date.now() + 60000; Date.now() < until; await sleep(1000)) {
      end = { shell: shellKiB(app), tree: treeKiB(app) };
      if (end.shell - start.shell < 100 * 1024) break;
    }
    const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
    t.diagnostic(
      `shell: ${mib(start.shell)} at the start, ${mib(loaded.shell)} holding them, ${mib(end.shell)} after; ` +
        `process tree: ${mib(start.tree)}, ${mib(loaded.tree)}, ${mib(end.tree)}`,
    );
    assert.ok(loaded.shell - start.shell > 1000 * 1024, `the transfers were held: ${mib(loaded.shell - start.shell)}`);
    assert.ok(end.shell - start.shell < 100 * 1024, `the shell still holds ${mib(end.shell - start.shell)} more`);
  });
});
