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
  shell.failingWrites.clear();
  shell.beforeWrite = null;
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
  const summary = (folder, fields) => ({ kind: 'saved', summary: { folder, renamed: 0, unsaved: [], ...fields } });

  it('writes each encoded image in result order, never the icon files, and never replaces a file that was there', async () => {
    const folder = mkdtempSync(join(scratch, '保存 目录#'));
    writeFileSync(join(folder, 'TWO.png'), 'the user’s own file');
    shell.dialogAnswers.push(folder);
    const { outcome } = await runAction(harness.page, {
      action: 'save',
      results: [
        { name: 'one.webp', bytes: [1, 2, 3], ico: [9, 9] },
        { name: 'two.png', bytes: [...everyByte] },
        { name: 'one.webp', bytes: [4, 5] },
      ],
    });
    // The twin of the list is no file of the folder's: only two.png counts as renamed.
    assert.deepEqual(outcome, summary(folder, { total: 3, saved: 3, renamed: 1 }));
    assert.deepEqual(readdirSync(folder).sort(), ['TWO.png', 'one (1).webp', 'one.webp', 'two (1).png']);
    assert.deepEqual([...readFileSync(join(folder, 'one.webp'))], [1, 2, 3]);
    assert.deepEqual([...readFileSync(join(folder, 'one (1).webp'))], [4, 5]);
    assert.deepEqual(readFileSync(join(folder, 'two (1).png')), everyByte);
    assert.equal(readFileSync(join(folder, 'TWO.png'), 'utf8'), 'the user’s own file');

    assert.deepEqual(shell.calls[0].args, { options: { directory: true, multiple: false, title: '选择保存位置' } });
    // One listing and one join for the whole save, then one write per output.
    assert.deepEqual(
      shell.calls.slice(1).map((c) => c.command),
      ['plugin:fs|read_dir', 'plugin:path|join', 'plugin:fs|write_file', 'plugin:fs|write_file', 'plugin:fs|write_file'],
    );
    assert.deepEqual(shell.calls[3].headers, { path: encodeURIComponent(join(folder, 'one.webp')), options: '{"createNew":true}' });
  });

  it('takes the next free name when a file of the name turns up during the save', async () => {
    const folder = mkdtempSync(join(scratch, 'busy-'));
    shell.dialogAnswers.push(folder);
    shell.beforeWrite = (path) => {
      if (path === join(folder, 'a.png')) writeFileSync(join(folder, 'b.png'), 'another program');
    };
    const { outcome } = await runAction(harness.page, {
      action: 'save',
      results: [
        { name: 'a.png', bytes: [1] },
        { name: 'b.png', bytes: [2] },
      ],
    });
    assert.deepEqual(outcome, summary(folder, { total: 2, saved: 2, renamed: 1 }));
    assert.equal(readFileSync(join(folder, 'b.png'), 'utf8'), 'another program');
    assert.deepEqual([...readFileSync(join(folder, 'b (1).png'))], [2]);
  });

  it('goes on past each output it cannot write and says which and why', async () => {
    const folder = mkdtempSync(join(scratch, 'fail-'));
    shell.dialogAnswers.push(folder);
    shell.failingWrites.add(join(folder, 'd.png'));
    const long = `${'b'.repeat(300)}.png`; // longer than a file name may be: never sent
    const { outcome } = await runAction(harness.page, {
      action: 'save',
      results: [
        { name: 'a.png', bytes: [1] },
        { name: long, bytes: [2] },
        { name: 'c.png', bytes: [3] },
        { name: 'd.png', bytes: [4] },
        { name: 'e.png', bytes: [5] },
      ],
    });
    const { unsaved, ...counts } = outcome.summary;
    assert.deepEqual(counts, { folder, total: 5, saved: 3, renamed: 0 });
    assert.deepEqual(unsaved.map((u) => [u.name, u.reason]), [[long, 'nameRefused'], ['d.png', 'noSpace']]);
    assert.match(unsaved[1].message, / with error: No space left on device \(ENOSPC\)$/);
    assert.deepEqual(readdirSync(folder).sort(), ['a.png', 'c.png', 'e.png']);
    assert.equal(shell.calls.filter((c) => c.command === 'plugin:fs|write_file').length, 4);
  });

  it('writes nothing outside the folder for a result whose name is not one file name, and goes on', async () => {
    const names = ['../../escaped.png', 'sub/../x.png', 'deeper/x.png', 'back\\slash.png', '..', '.', '', 'a\0b.png', 'colon:time.png'];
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
      assert.deepEqual(
        outcome,
        summary(folder, { total: 3, saved: 2, unsaved: [{ name, reason: 'nameRefused', message: `not a file name: ${name}` }] }),
        JSON.stringify(name),
      );
      assert.deepEqual(readdirSync(folder).sort(), ['deeper', 'first.png', 'last.png'], JSON.stringify(name));
      assert.deepEqual(readdirSync(join(folder, 'deeper')), [], JSON.stringify(name));
      assert.ok(!existsSync(join(parent, 'escaped.png')), JSON.stringify(name));
      assert.equal(shell.calls.filter((c) => c.command === 'plugin:fs|write_file').length, 2, JSON.stringify(name));
    }
  });

  it('clears the saved-to line and writes nothing when the dialog is cancelled', async () => {
    const { outcome } = await runAction(harness.page, { action: 'save', results: [{ name: 'a.png', bytes: [1] }] });
    assert.deepEqual(outcome, { kind: 'saved', summary: null });
    assert.equal(shell.calls.length, 1);
  });
});
