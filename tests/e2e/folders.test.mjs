import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch } from './shell.mjs';
import { answerFolderDialog, bundleForPage, pressKey, waitForWindow } from './native.mjs';

let home;
let app;
before(async () => {
  home = freshHome();
  app = await launch(home);
  // The page's own folder modules, run in the real program against the real bridge.
  await app.page.addScriptTag({ content: await bundleForPage('web/bridge/native-handlers.ts', 'nativeHandlers') });
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

/** Starts the folder import or the save of `results`; `finish()` awaits its outcome and the imported files. */
async function startAction(action, results = []) {
  await app.page.evaluate(
    ({ action, results }) => {
      const blobs = results.map((r) => ({
        name: r.name,
        blob: new Blob([new Uint8Array(r.bytes)], { type: 'image/png' }),
        ...(r.ico ? { ico: new Blob([new Uint8Array(r.ico)]) } : {}),
      }));
      const actions = window.nativeHandlers;
      window.actionDone =
        action === 'save'
          ? actions.saveAllResults(blobs).then((outcome) => ({ outcome, files: [] }))
          : actions.importFolderFiles().then(async (outcome) => ({
              outcome: outcome.kind === 'imported' ? { kind: outcome.kind, skipped: outcome.images.skipped } : outcome,
              files: await Promise.all(
                (outcome.kind === 'imported' ? outcome.images.files : []).map(async (f) => ({
                  name: f.name,
                  type: f.type,
                  bytes: Array.from(new Uint8Array(await f.arrayBuffer())),
                })),
              ),
            }));
    },
    { action, results },
  );
  return { finish: () => app.page.evaluate(() => window.actionDone) };
}

/**
 * The image files of a walk in a file manager's order, by Python: hidden entries left out, each
 * folder by name without case, runs of digits by value, subfolders where they stand.
 */
function pythonWalk(root) {
  const script = `
import json, os, re, sys
def shown(entry):
    return [int(part) if part.isdigit() else part for part in re.split(r'([0-9]+)', entry.name.lower())]
def walk(folder, found):
    for entry in sorted((e for e in os.scandir(folder) if not e.name.startswith('.')), key=shown):
        if entry.is_dir(follow_symlinks=False):
            walk(entry.path, found)
        elif entry.name.rfind('.') > 0 and entry.name[entry.name.rfind('.'):].lower() in ('.png', '.jpg', '.jpeg', '.webp', '.bmp', '.gif', '.apng', '.heic', '.heif'):
            found.append(os.path.relpath(entry.path, sys.argv[1]))
    return found
print(json.dumps(walk(sys.argv[1], [])))
`;
  return JSON.parse(execFileSync('python3', ['-c', script, root], { encoding: 'utf8' }));
}

describe('folder import and save in the real program', { timeout: 120000 }, () => {
  it('imports the images of a folder tree depth first in name order, hidden items and links passed over', async () => {
    const root = join(home.home, 'photos');
    const files = {
      'A.JPG': 'jpeg upper',
      'b.Png': 'png mixed',
      'c.heic': 'heic',
      'd.txt': 'text',
      '.gif': 'dot only',
      '._A.JPG': 'AppleDouble',
      'IMG_10.png': 'ten',
      'IMG_9.png': 'nine',
      noext: 'none',
      'photo.tar.webp': 'webp',
      'sub/x.bmp': 'bmp',
      'sub/A.JPG': 'same name, other folder',
      'sub/deeper/y.jpeg': 'jpeg',
      'elsewhere/z.gif': 'only reachable through the link',
    };
    mkdirSync(join(root, 'sub/deeper/empty'), { recursive: true });
    mkdirSync(join(home.home, 'elsewhere'));
    for (const [name, content] of Object.entries(files)) {
      const path = name.startsWith('elsewhere/') ? join(home.home, name) : join(root, name);
      writeFileSync(path, content);
    }
    symlinkSync(join(home.home, 'elsewhere'), join(root, 'link'));

    const run = await startAction('import');
    await answerFolderDialog('选择图片文件夹', root);
    const { files: imported, outcome } = await run.finish();
    assert.deepEqual(outcome, { kind: 'imported', skipped: null });

    const expected = pythonWalk(root);
    assert.equal(expected.length, 9);
    assert.deepEqual(expected.slice(3, 5), ['IMG_9.png', 'IMG_10.png']);
    const typeOf = { '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.png': 'image/png', '.webp': 'image/webp', '.bmp': 'image/bmp', '.heic': 'image/heic' };
    assert.deepEqual(
      imported.map((f) => [f.name, f.type, Buffer.from(f.bytes).toString()]),
      expected.map((path) => {
        const name = path.split('/').pop();
        return [name, typeOf[name.slice(name.lastIndexOf('.')).toLowerCase()], readFileSync(join(root, path), 'utf8')];
      }),
    );
  });

  it('imports a folder holding a named pipe, reading only its regular files', async () => {
    const root = join(home.home, 'with a pipe');
    mkdirSync(root);
    writeFileSync(join(root, 'a.png'), 'png');
    execFileSync('mkfifo', [join(root, 'pipe.jpg')]);
    writeFileSync(join(root, 'z.gif'), 'gif');
    const run = await startAction('import');
    await answerFolderDialog('选择图片文件夹', root);
    const { files } = await run.finish();
    assert.deepEqual(files.map((f) => f.name).sort(), ['a.png', 'z.gif']);
    // The pool is free: a listing right after is answered.
    const listing = await app.page.evaluate((root) => window.velmoraNative.invoke('plugin:fs|read_dir', { path: root }), root);
    assert.equal(listing.length, 3);
  });

  it('imports nothing when the dialog is cancelled', async () => {
    const run = await startAction('import');
    pressKey(await waitForWindow((w) => w.title === '选择图片文件夹'), 'Escape');
    assert.deepEqual((await run.finish()).files, []);
  });

  it('saves every result into the chosen folder beside a file of the same name, never the icons', async () => {
    const folder = mkdtempSync(join(home.home, 'saved results '));
    writeFileSync(join(folder, 'b.png'), 'an older, longer file');
    const run = await startAction('save', [
      { name: 'a.webp', bytes: [1, 2, 3], ico: [0, 0, 1, 0] },
      { name: 'b.png', bytes: [4, 5] },
    ]);
    await answerFolderDialog('选择保存位置', folder);
    assert.deepEqual((await run.finish()).outcome, { kind: 'saved', summary: { folder, total: 2, saved: 2, renamed: 1, unsaved: [] } });
    assert.deepEqual(readdirSync(folder).sort(), ['a.webp', 'b (1).png', 'b.png']);
    assert.deepEqual([...readFileSync(join(folder, 'a.webp'))], [1, 2, 3]);
    assert.deepEqual([...readFileSync(join(folder, 'b (1).png'))], [4, 5]);
    assert.equal(readFileSync(join(folder, 'b.png'), 'utf8'), 'an older, longer file');
  });

  it('saves into a folder chosen through a link, answered as the folder itself', async () => {
    const real = mkdtempSync(join(home.home, 'real out '));
    const linked = join(home.home, 'linked out');
    symlinkSync(real, linked);
    const run = await startAction('save', [{ name: 'a.png', bytes: [7] }]);
    await answerFolderDialog('选择保存位置', linked);
    assert.deepEqual((await run.finish()).outcome, { kind: 'saved', summary: { folder: real, total: 1, saved: 1, renamed: 0, unsaved: [] } });
    assert.deepEqual([...readFileSync(join(real, 'a.png'))], [7]);
  });

  it('goes on past an output it cannot write, naming it and why', async () => {
    const folder = mkdtempSync(join(home.home, 'partial-'));
    const run = await startAction('save', [
      { name: 'first.png', bytes: [1] },
      { name: 'no-such-folder/second.png', bytes: [2] },
      { name: 'third.png', bytes: [3] },
    ]);
    await answerFolderDialog('选择保存位置', folder);
    const unsaved = [{ name: 'no-such-folder/second.png', reason: 'nameRefused', message: 'not a file name: no-such-folder/second.png' }];
    assert.deepEqual((await run.finish()).outcome, { kind: 'saved', summary: { folder, total: 3, saved: 2, renamed: 0, unsaved } });
    assert.deepEqual(readdirSync(folder).sort(), ['first.png', 'third.png']);
  });
});
