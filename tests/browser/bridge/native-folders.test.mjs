import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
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
  shell.failingListings.clear();
});

const everyByte = Buffer.from(Array.from({ length: 256 }, (_, i) => i));

/** The import fixture: images, non-images, hidden items, nested folders, an empty folder and a link to a folder. */
function makeTree() {
  const root = mkdtempSync(join(scratch, 'photos '));
  const files = {
    'A.JPG': everyByte,
    'b.Png': 'b',
    'c.heic': 'heic',
    'd.txt': 'text',
    '.gif': 'hidden',
    '._A.JPG': 'AppleDouble',
    '.thumbnails/t.jpg': 'hidden folder',
    'IMG_10.png': 'ten',
    'IMG_2.png': 'two',
    noext: 'none',
    'photo.tar.webp': 'webp',
    'sub/x.bmp': 'bmp',
    'sub/A.JPG': 'same name, other folder',
    'sub/deeper/y.jpeg': 'jpeg',
  };
  mkdirSync(join(root, 'sub/deeper/empty'), { recursive: true });
  mkdirSync(join(root, 'zz-empty'));
  mkdirSync(join(root, '.thumbnails'));
  for (const [name, content] of Object.entries(files)) writeFileSync(join(root, name), content);
  symlinkSync(join(root, 'sub'), join(root, 'link'));
  return root;
}

/** Runs the folder import or the save of `results` in the page; returns its outcome and the imported files. */
function runAction(page, { action, results = [] }) {
  return page.evaluate(
    async ({ action, results }) => {
      const { installFakeBridge } = await import('/tests/browser/bridge/fake-bridge.ts');
      const { base64Of } = await import('/tests/browser/page-tools.ts');
      const actions = await import('/web/bridge/native-handlers.ts');
      installFakeBridge();
      if (action === 'save') {
        const blobs = results.map((r) => ({
          name: r.name,
          blob: new Blob([new Uint8Array(r.bytes)], { type: 'image/png' }),
          ...(r.ico ? { ico: new Blob([new Uint8Array(r.ico)]) } : {}),
        }));
        return { outcome: await actions.saveAllResults(blobs), files: [] };
      }
      const outcome = await actions.importFolderFiles();
      if (outcome.kind === 'unlisted') return { outcome, files: [] };
      const added = outcome.images.files;
      const files = await Promise.all(added.map(async (f) => ({ name: f.name, type: f.type, base64: await base64Of(f) })));
      return { outcome: { kind: outcome.kind, skipped: outcome.images.skipped }, files };
    },
    { action, results },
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

describe('importFolderFiles', () => {
  it('imports every image of the tree depth first in name order, passing over hidden items and links', async () => {
    const root = makeTree();
    shell.dialogAnswers.push(root);
    const { outcome, files } = await runAction(harness.page, { action: 'import' });

    const expected = [
      ['A.JPG', 'image/jpeg', 'A.JPG'],
      ['b.Png', 'image/png', 'b.Png'],
      ['c.heic', 'image/heic', 'c.heic'],
      ['IMG_2.png', 'image/png', 'IMG_2.png'],
      ['IMG_10.png', 'image/png', 'IMG_10.png'],
      ['photo.tar.webp', 'image/webp', 'photo.tar.webp'],
      ['A.JPG', 'image/jpeg', 'sub/A.JPG'],
      ['y.jpeg', 'image/jpeg', 'sub/deeper/y.jpeg'],
      ['x.bmp', 'image/bmp', 'sub/x.bmp'],
    ];
    assert.deepEqual(
      files.map((f) => [f.name, f.type, f.base64]),
      expected.map(([name, type, path]) => [name, type, readFileSync(join(root, path)).toString('base64')]),
    );
    assert.deepEqual(outcome, { kind: 'imported', skipped: null });

    assert.deepEqual(shell.calls[0], {
      command: 'plugin:dialog|open',
      args: { options: { directory: true, multiple: false, title: '选择图片文件夹' } },
      headers: undefined,
    });
    const paths = (command) => shell.calls.filter((c) => c.command === command).map((c) => c.args.path ?? c.args.paths);
    assert.deepEqual(paths('plugin:fs|read_dir'), ['', 'sub', 'sub/deeper', 'sub/deeper/empty', 'zz-empty'].map((p) => join(root, p)));
    // Each entry comes with its path, so no entry costs a join.
    assert.equal(paths('plugin:path|join').length, 0);
    assert.deepEqual(paths('plugin:fs|read_file'), expected.map(([, , path]) => join(root, path)));
    // One command at a time: each call's answer arrived before the next was sent.
    assert.equal(shell.calls.length, 1 + 5 + 9);
  });

  it('reads only regular files: a named pipe or a link to a file is skipped', async () => {
    const root = mkdtempSync(join(scratch, 'special-'));
    writeFileSync(join(root, 'real.png'), 'png');
    execFileSync('mkfifo', [join(root, 'pipe.jpg')]);
    symlinkSync(join(root, 'real.png'), join(root, 'link.png'));
    shell.dialogAnswers.push(root);
    const { files } = await runAction(harness.page, { action: 'import' });
    assert.deepEqual(files.map((f) => f.name), ['real.png']);
    assert.deepEqual(
      shell.calls.filter((c) => c.command === 'plugin:fs|read_file').map((c) => c.args.path),
      [join(root, 'real.png')],
    );
  });

  it('skips a folder or file it may not open, imports the rest and names the first skipped', async () => {
    const root = makeTree();
    shell.dialogAnswers.push(root);
    shell.failingReads.add(join(root, 'b.Png'));
    shell.failingReads.add(join(root, 'sub/x.bmp'));
    shell.failingListings.add(join(root, 'sub/deeper'));
    const { outcome, files } = await runAction(harness.page, { action: 'import' });
    assert.deepEqual(files.map((f) => f.name), ['A.JPG', 'c.heic', 'IMG_2.png', 'IMG_10.png', 'photo.tar.webp', 'A.JPG']);
    assert.deepEqual(outcome, { kind: 'imported', skipped: { count: 3, first: 'b.Png' } });

    shell.calls.length = 0;
    shell.failingReads.clear();
    shell.dialogAnswers.push(root);
    const second = await runAction(harness.page, { action: 'import' });
    assert.deepEqual(second.outcome.skipped, { count: 1, first: 'sub/deeper' });
  });

  it('ends the import, saying so, only when the chosen folder cannot be listed', async () => {
    const root = makeTree();
    shell.dialogAnswers.push(root);
    shell.failingListings.add(root);
    const { outcome, files } = await runAction(harness.page, { action: 'import' });
    assert.deepEqual(outcome, { kind: 'unlisted', folder: root });
    assert.deepEqual(files, []);
  });

  it('yields an empty list when the dialog is cancelled or answers no text', async () => {
    for (const answer of [null, [scratch], 7]) {
      shell.calls.length = 0;
      shell.dialogAnswers.push(answer);
      const { outcome, files } = await runAction(harness.page, { action: 'import' });
      assert.deepEqual(files, []);
      assert.deepEqual(outcome, { kind: 'imported', skipped: null });
      assert.equal(shell.calls.length, 1);
    }
  });

  it('adds nothing from a folder without images', async () => {
    const root = mkdtempSync(join(scratch, 'plain-'));
    writeFileSync(join(root, 'notes.txt'), 'x');
    shell.dialogAnswers.push(root);
    const { files } = await runAction(harness.page, { action: 'import' });
    assert.deepEqual(files, []);
  });
});

describe('saveAllResults', () => {
  it('writes each encoded image under its name in result order, never the icon files', async () => {
    const folder = mkdtempSync(join(scratch, '保存 目录#'));
    writeFileSync(join(folder, 'two.png'), 'an older and longer file');
    shell.dialogAnswers.push(folder);
    const { outcome } = await runAction(harness.page, {
      action: 'save',
      results: [
        { name: 'one.webp', bytes: [1, 2, 3], ico: [9, 9] },
        { name: 'two.png', bytes: [...everyByte] },
        { name: 'one.webp', bytes: [4, 5] },
      ],
    });
    assert.deepEqual(outcome, { kind: 'saved', folder });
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

  it('stops at a failing write, keeping the files before it, and says why', async () => {
    const folder = mkdtempSync(join(scratch, 'fail-'));
    shell.dialogAnswers.push(folder);
    const { outcome } = await runAction(harness.page, {
      action: 'save',
      results: [
        { name: 'a.png', bytes: [1] },
        { name: `${'b'.repeat(300)}.png`, bytes: [2] }, // longer than a file name may be
        { name: 'c.png', bytes: [3] },
      ],
    });
    const long = join(folder, `${'b'.repeat(300)}.png`);
    assert.deepEqual(outcome, { kind: 'failed', message: `failed to open file at path: ${long} with error: ENAMETOOLONG` });
    assert.deepEqual(readdirSync(folder), ['a.png']);
    assert.equal(shell.calls.filter((c) => c.command === 'plugin:fs|write_file').length, 2);
  });

  it('ends the save at a result whose name is not one file name, writing nothing outside the folder', async () => {
    const names = ['../../escaped.png', 'sub/../x.png', 'deeper/x.png', 'back\\slash.png', '..', '.', '', 'a\0b.png'];
    for (const name of names) {
      const parent = mkdtempSync(join(scratch, 'outer-'));
      const folder = join(parent, 'inner', 'chosen');
      mkdirSync(join(folder, 'deeper'), { recursive: true });
      shell.calls.length = 0;
      shell.dialogAnswers.push(folder);
      const { outcome } = await runAction(harness.page, {
        action: 'save',
        results: [
          { name: 'first.png', bytes: [1] },
          { name, bytes: [2] },
          { name: 'last.png', bytes: [3] },
        ],
      });
      assert.deepEqual(outcome, { kind: 'failed', message: `not a file name: ${name}` }, JSON.stringify(name));
      assert.deepEqual(readdirSync(folder).sort(), ['deeper', 'first.png'], JSON.stringify(name));
      assert.deepEqual(readdirSync(join(folder, 'deeper')), [], JSON.stringify(name));
      assert.ok(!existsSync(join(parent, 'escaped.png')), JSON.stringify(name));
      assert.equal(shell.calls.filter((c) => c.command === 'plugin:fs|write_file').length, 1, JSON.stringify(name));
    }
  });

  it('clears the saved-to line and writes nothing when the dialog is cancelled', async () => {
    const { outcome } = await runAction(harness.page, { action: 'save', results: [{ name: 'a.png', bytes: [1] }] });
    assert.deepEqual(outcome, { kind: 'saved', folder: null });
    assert.equal(shell.calls.length, 1);
  });
});
