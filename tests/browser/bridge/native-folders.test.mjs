import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { attachFakeShell } from './fake-shell.mjs';

let harness;
let shell;
let scratch;
before(async () => {
  harness = await openHarness();
  shell = await attachFakeShell(harness.page);
  scratch = mkdtempSync(join(tmpdir(), 'velmora-native-'));
});
after(async () => {
  await harness.close();
  rmSync(scratch, { recursive: true, force: true });
});
beforeEach(() => {
  shell.calls.length = 0;
  shell.dialogAnswers.length = 0;
  shell.failingReads.clear();
});

const everyByte = Buffer.from(Array.from({ length: 256 }, (_, i) => i));

/** The import fixture: images, non-images, nested folders, an empty folder and a link to a folder. */
function makeTree() {
  const root = mkdtempSync(join(scratch, 'photos '));
  const files = {
    'A.JPG': everyByte,
    'b.Png': 'b',
    'c.heic': 'heic',
    'd.txt': 'text',
    '.gif': 'hidden',
    noext: 'none',
    'photo.tar.webp': 'webp',
    'sub/x.bmp': 'bmp',
    'sub/A.JPG': 'same name, other folder',
    'sub/deeper/y.jpeg': 'jpeg',
  };
  mkdirSync(join(root, 'sub/deeper/empty'), { recursive: true });
  mkdirSync(join(root, 'zz-empty'));
  for (const [name, content] of Object.entries(files)) writeFileSync(join(root, name), content);
  symlinkSync(join(root, 'sub'), join(root, 'link'));
  return root;
}

/** Runs a handler of the root in the page with recording setters; returns what it set, in order. */
function runHandler(page, { handler, state, results = [] }) {
  return page.evaluate(
    async ({ handler, state, results }) => {
      const { installFakeBridge } = await import('/tests/browser/bridge/fake-bridge.ts');
      const { base64Of } = await import('/tests/browser/page-tools.ts');
      const handlers = await import('/web/bridge/native-handlers.ts');
      installFakeBridge();
      const events = [];
      const added = [];
      const report =
        state.report === undefined
          ? {
              results: results.map((r) => ({
                name: r.name,
                blob: new Blob([new Uint8Array(r.bytes)], { type: 'image/png' }),
                ...(r.ico ? { ico: new Blob([new Uint8Array(r.ico)]) } : {}),
              })),
            }
          : state.report;
      await handlers[handler]({
        nativeBusy: state.nativeBusy ?? null,
        report,
        setNativeBusy: (busy) => events.push(['busy', busy]),
        setSavedPath: (path) => events.push(['savedPath', path]),
        addFiles: (files) => {
          events.push(['addFiles', files.length]);
          added.push(...files);
        },
      });
      const files = await Promise.all(added.map(async (f) => ({ name: f.name, type: f.type, base64: await base64Of(f) })));
      return { events, files };
    },
    { handler, state, results },
  );
}

describe('isNativeHost', () => {
  it('is true only when the shell bridge is present', async () => {
    const seen = await harness.page.evaluate(async () => {
      const { isNativeHost } = await import('/web/bridge/native-host.ts');
      const { installFakeBridge } = await import('/tests/browser/bridge/fake-bridge.ts');
      delete window.velmoraNative;
      const before = isNativeHost();
      installFakeBridge();
      return [before, isNativeHost()];
    });
    assert.deepEqual(seen, [false, true]);
  });
});

describe('importFolderClick', () => {
  it('imports every image of the tree depth first in listing order, not following links', async () => {
    const root = makeTree();
    shell.dialogAnswers.push(root);
    const { events, files } = await runHandler(harness.page, { handler: 'importFolderClick', state: {} });

    assert.deepEqual(events, [['busy', 'import'], ['addFiles', 6], ['busy', null]]);
    const expected = [
      ['x.bmp', 'image/bmp', 'sub/x.bmp'],
      ['y.jpeg', 'image/jpeg', 'sub/deeper/y.jpeg'],
      ['A.JPG', 'image/jpeg', 'sub/A.JPG'],
      ['photo.tar.webp', 'image/webp', 'photo.tar.webp'],
      ['b.Png', 'image/png', 'b.Png'],
      ['A.JPG', 'image/jpeg', 'A.JPG'],
    ];
    assert.deepEqual(
      files.map((f) => [f.name, f.type, f.base64]),
      expected.map(([name, type, path]) => [name, type, readFileSync(join(root, path)).toString('base64')]),
    );

    assert.deepEqual(shell.calls[0], {
      command: 'plugin:dialog|open',
      args: { options: { directory: true, multiple: false, title: '选择图片文件夹' } },
      headers: undefined,
    });
    const paths = (command) => shell.calls.filter((c) => c.command === command).map((c) => c.args.path ?? c.args.paths);
    assert.deepEqual(paths('plugin:fs|read_dir'), ['', 'zz-empty', 'sub', 'sub/deeper', 'sub/deeper/empty'].map((p) => join(root, p)));
    // Every entry is joined, images or not; the link is joined but never listed.
    assert.equal(paths('plugin:path|join').length, 15);
    assert.deepEqual(paths('plugin:path|join')[9], [root, 'link']);
    assert.equal(paths('plugin:fs|read_file').length, 6);
    // One command at a time: each call's answer arrived before the next was sent.
    assert.equal(shell.calls.length, 1 + 5 + 15 + 6);
  });

  it('adds nothing when any read fails, also not the files read before', async () => {
    const root = makeTree();
    shell.dialogAnswers.push(root);
    shell.failingReads.add(join(root, 'b.Png'));
    const { events } = await runHandler(harness.page, { handler: 'importFolderClick', state: {} });
    assert.deepEqual(events, [['busy', 'import'], ['busy', null]]);
    assert.equal(shell.calls.filter((c) => c.command === 'plugin:fs|read_file').length, 5);
    assert.ok(!shell.calls.some((c) => c.command === 'plugin:fs|read_file' && c.args.path === join(root, 'A.JPG')));
  });

  it('adds an empty list when the dialog is cancelled or answers no text', async () => {
    for (const answer of [null, [scratch], 7]) {
      shell.calls.length = 0;
      shell.dialogAnswers.push(answer);
      const { events } = await runHandler(harness.page, { handler: 'importFolderClick', state: {} });
      assert.deepEqual(events, [['busy', 'import'], ['addFiles', 0], ['busy', null]]);
      assert.equal(shell.calls.length, 1);
    }
  });

  it('adds nothing from a folder without images', async () => {
    const root = mkdtempSync(join(scratch, 'plain-'));
    writeFileSync(join(root, 'notes.txt'), 'x');
    shell.dialogAnswers.push(root);
    const { events } = await runHandler(harness.page, { handler: 'importFolderClick', state: {} });
    assert.deepEqual(events, [['busy', 'import'], ['addFiles', 0], ['busy', null]]);
  });

  it('does nothing while a native operation is in flight', async () => {
    const { events } = await runHandler(harness.page, { handler: 'importFolderClick', state: { nativeBusy: 'save' } });
    assert.deepEqual(events, []);
    assert.equal(shell.calls.length, 0);
  });
});

describe('saveAllClick', () => {
  it('writes each encoded image under its name in result order, never the icon files', async () => {
    const folder = mkdtempSync(join(scratch, '保存 目录#'));
    writeFileSync(join(folder, 'two.png'), 'an older and longer file');
    shell.dialogAnswers.push(folder);
    const { events } = await runHandler(harness.page, {
      handler: 'saveAllClick',
      state: {},
      results: [
        { name: 'one.webp', bytes: [1, 2, 3], ico: [9, 9] },
        { name: 'two.png', bytes: [...everyByte] },
        { name: 'one.webp', bytes: [4, 5] },
      ],
    });
    assert.deepEqual(events, [['busy', 'save'], ['savedPath', folder], ['busy', null]]);
    assert.deepEqual(readdirSync(folder).sort(), ['one.webp', 'two.png']);
    assert.deepEqual([...readFileSync(join(folder, 'one.webp'))], [4, 5]);
    assert.deepEqual(readFileSync(join(folder, 'two.png')), everyByte);

    assert.deepEqual(shell.calls[0].args, { options: { directory: true, multiple: false, title: '选择保存位置' } });
    assert.deepEqual(
      shell.calls.slice(1).map((c) => c.command),
      ['plugin:path|join', 'plugin:fs|write_file', 'plugin:path|join', 'plugin:fs|write_file', 'plugin:path|join', 'plugin:fs|write_file'],
    );
    assert.deepEqual(shell.calls[2].headers, { path: encodeURIComponent(join(folder, 'one.webp')) });
  });

  it('stops at a failing write, keeping the files before it and the saved-to line', async () => {
    const folder = mkdtempSync(join(scratch, 'fail-'));
    shell.dialogAnswers.push(folder);
    const { events } = await runHandler(harness.page, {
      handler: 'saveAllClick',
      state: {},
      results: [
        { name: 'a.png', bytes: [1] },
        { name: 'missing/b.png', bytes: [2] },
        { name: 'c.png', bytes: [3] },
      ],
    });
    assert.deepEqual(events, [['busy', 'save'], ['busy', null]]);
    assert.deepEqual(readdirSync(folder), ['a.png']);
    assert.equal(shell.calls.filter((c) => c.command === 'plugin:fs|write_file').length, 2);
  });

  it('clears the saved-to line and writes nothing when the dialog is cancelled', async () => {
    const { events } = await runHandler(harness.page, {
      handler: 'saveAllClick',
      state: {},
      results: [{ name: 'a.png', bytes: [1] }],
    });
    assert.deepEqual(events, [['busy', 'save'], ['savedPath', null], ['busy', null]]);
    assert.equal(shell.calls.length, 1);
  });

  it('does nothing without results or while a native operation is in flight', async () => {
    const cases = [
      { state: { report: null }, results: [] },
      { state: {}, results: [] },
      { state: { nativeBusy: 'import' }, results: [{ name: 'a.png', bytes: [1] }] },
    ];
    for (const { state, results } of cases) {
      const { events } = await runHandler(harness.page, { handler: 'saveAllClick', state, results });
      assert.deepEqual(events, [], JSON.stringify(state));
    }
    assert.equal(shell.calls.length, 0);
  });
});
