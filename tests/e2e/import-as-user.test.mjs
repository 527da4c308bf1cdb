// Folder imports of what real disks hold, in the real program started as an ordinary user (the
// tests run as root, which reads every mode): a Mac-used camera card, an iPhone export, a stick
// with unreadable corners and a Latin-1 name, and a chosen folder that cannot be listed.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, chownSync, copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pngChunk } from './png-bytes.mjs';
import { freshHome, launch, repoRoot } from './shell.mjs';
import { answerFolderDialog } from './native.mjs';
import { click, until } from './journey/ui.mjs';
import { stepSelect } from './pointer.mjs';

const user = { uid: 65534, gid: 65534 }; // nobody, nogroup
const shots = join(repoRoot, 'build', 'e2e');

let home;
let app;
let frames;
before(async () => {
  home = freshHome();
  frames = makeFrames(join(home.home, 'frames'));
  // The user owns the home; the X server's cookie is copied where the user may read it.
  const env = {};
  if (process.env.XAUTHORITY) {
    env.XAUTHORITY = join(home.home, '.Xauthority');
    copyFileSync(process.env.XAUTHORITY, env.XAUTHORITY);
  }
  execFileSync('chown', ['-R', `${user.uid}:${user.gid}`, home.home]);
  app = await launch(home, { user, env });
  await until(app.page, () => document.querySelector('.dropzone') !== null);
});
after(async () => {
  const exit = await app?.close();
  home?.remove();
  assert.equal(exit?.code, 0, exit?.stderr);
});

/** A JPEG, a PNG, a HEIC and an APNG of 64×64, and a 160×120 thumbnail, made once. */
function makeFrames(folder) {
  mkdirSync(folder, { recursive: true });
  const at = (name) => join(folder, name);
  execFileSync('convert', ['-size', '64x64', 'gradient:#c02020-#2020c0', at('photo.jpg')]);
  execFileSync('convert', ['-size', '64x64', 'xc:#20a040', at('picture.png')]);
  execFileSync('convert', ['-size', '160x120', 'xc:#808080', at('thumb.jpg')]);
  execFileSync('heif-enc', ['-q', '60', at('picture.png'), '-o', at('photo.heic')], { stdio: 'ignore' });
  writeFileSync(at('anim.apng'), apngOf(readFileSync(at('picture.png'))));
  return { jpeg: at('photo.jpg'), png: at('picture.png'), heic: at('photo.heic'), apng: at('anim.apng'), thumb: at('thumb.jpg') };
}

/** The PNG as a one-frame APNG: its animation control and first frame's control chunks after IHDR. */
function apngOf(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const actl = Buffer.alloc(8);
  actl.writeUInt32BE(1, 0); // frames
  const fctl = Buffer.alloc(26);
  fctl.writeUInt32BE(0, 0); // sequence number
  fctl.writeUInt32BE(width, 4);
  fctl.writeUInt32BE(height, 8);
  fctl.writeUInt16BE(1, 20); // delay 1/10 s
  fctl.writeUInt16BE(10, 22);
  const ihdrEnd = 8 + 25;
  return Buffer.concat([png.subarray(0, ihdrEnd), pngChunk('acTL', actl), pngChunk('fcTL', fctl), png.subarray(ihdrEnd)]);
}

/** Writes `files` (relative path to a frame's path or to text) under `root`. */
function writeTree(root, files) {
  for (const [path, content] of Object.entries(files)) {
    const target = join(root, path);
    mkdirSync(join(target, '..'), { recursive: true });
    if (content.startsWith('/')) copyFileSync(content, target);
    else writeFileSync(target, content);
  }
  execFileSync('chown', ['-R', `${user.uid}:${user.gid}`, root]);
}

const railNames = () => app.page.$$eval('.file-list > li .file-name', (names) => names.map((n) => n.textContent));
const importNote = () => app.page.evaluate(() => document.querySelector('[data-pane="rail"] .pane-body > .errors')?.textContent ?? null);

/** One import through the button and the program's folder dialog; the rail's names it added. */
async function importThroughDialog(folder) {
  const before = (await railNames()).length;
  await click(app.page, '[data-pane="rail"] .pane-body > button', '导入文件夹');
  await answerFolderDialog('选择图片文件夹', folder);
  await until(app.page, () => {
    const button = document.querySelector('[data-pane="rail"] .pane-body > button');
    return button !== null && !button.disabled && button.textContent.includes('导入文件夹');
  });
  return (await railNames()).slice(before);
}

describe('folder imports as an ordinary user', { timeout: 180000 }, () => {
  it('takes a Mac-used camera card\'s 14 photos in name order, not its hidden files', async () => {
    const card = join(home.home, 'EOS_DIGITAL');
    const photos = Array.from({ length: 14 }, (_, i) => `IMG_${String(i + 1).padStart(4, '0')}.JPG`);
    writeTree(card, {
      ...Object.fromEntries(photos.flatMap((name) => [
        [`DCIM/100CANON/${name}`, frames.jpeg],
        [`DCIM/100CANON/._${name}`, 'AppleDouble '.repeat(340)],
      ])),
      ...Object.fromEntries(photos.slice(0, 3).map((name) => [`DCIM/.thumbnails/${name}`, frames.thumb])),
      '.Spotlight-V100/Store-V2/store.db': 'index',
      '.Trashes/501/IMG_0099.JPG': frames.jpeg,
      '.DS_Store': 'finder',
      'DCIM/100CANON/.DS_Store': 'finder',
    });
    assert.deepEqual(await importThroughDialog(card), photos);
    assert.equal(await importNote(), null);
  });

  it('takes every photo of an iPhone export, its HEICs too, and leaves the videos', async () => {
    const phone = join(home.home, 'iPhone export');
    writeTree(phone, {
      'IMG_1234.HEIC': frames.heic, 'IMG_1234.JPG': frames.jpeg, 'IMG_1234.MOV': 'video',
      'IMG_1235.HEIC': frames.heic, 'IMG_1235.MOV': 'video',
      'IMG_1236.heif': frames.heic, 'IMG_1236.JPG': frames.jpeg,
      'IMG_1237.JPG': frames.jpeg, 'IMG_1237.AAE': '<plist/>',
      'IMG_1238.HEIC': frames.heic,
    });
    assert.deepEqual(await importThroughDialog(phone), [
      'IMG_1234.HEIC', 'IMG_1234.JPG', 'IMG_1235.HEIC', 'IMG_1236.heif', 'IMG_1236.JPG', 'IMG_1237.JPG', 'IMG_1238.HEIC',
    ]);
  });

  it('skips what the user may not open, takes the rest and names the first skipped; a folder it cannot list at all says so', async () => {
    const stick = join(home.home, 'USB stick');
    writeTree(stick, {
      'a.jpg': frames.jpeg,
      'anim.apng': frames.apng,
      'b.png': frames.png,
      'locked000/x.jpg': frames.jpeg,
      'lost+found/#1234': 'orphan',
      'names744/p.jpg': frames.jpeg,
      'names744/q.png': frames.png,
      'secret.jpg': frames.jpeg,
      'sub/c.jpg': frames.jpeg,
      'traverse711/t.jpg': frames.jpeg,
    });
    // A Latin-1 name, as old cameras and Windows archives leave them: "café" with é as one byte.
    const latin1 = Buffer.concat([Buffer.from(`${stick}/caf`), Buffer.from([0xe9]), Buffer.from('.jpg')]);
    copyFileSync(frames.jpeg, latin1);
    chownSync(latin1, user.uid, user.gid);
    // Corners the user may not enter: the root's own folders, a locked folder, a file of the root's.
    for (const [path, mode, owner] of [
      ['locked000', 0o000, user.uid],
      ['lost+found', 0o700, 0],
      ['names744', 0o744, 0],
      ['traverse711', 0o711, 0],
      ['secret.jpg', 0o600, 0],
    ]) {
      chownSync(join(stick, path), owner, owner === 0 ? 0 : user.gid);
      chmodSync(join(stick, path), mode);
    }
    assert.deepEqual(await importThroughDialog(stick), ['a.jpg', 'anim.apng', 'b.png', 'caf\ufffd.jpg', 'c.jpg']);
    // locked000, lost+found, names744's two files, secret.jpg, traverse711.
    assert.equal(await importNote(), '⚠ 已跳过 6 项无法读取的内容,首项:locked000');
    await app.page.screenshot({ path: join(shots, 'import-skipped.png') });

    const locked = join(stick, 'locked000');
    assert.deepEqual(await importThroughDialog(locked), []);
    assert.equal(await importNote(), `⚠ 无法读取所选文件夹:${locked}`);
  });

  it('runs every imported photo, HEIC, APNG and the Latin-1 name among them, without a failure; numbered, the card takes 001 to 014', async () => {
    const queued = (await railNames()).length;
    assert.equal(queued, 14 + 7 + 5);
    await click(app.page, '[data-pane="sidebar"] button.primary', '开始处理');
    await until(app.page, () => document.querySelector('[data-pane="rail"] .results-head h3') !== null);
    const title = await app.page.$eval('[data-pane="rail"] .results-head h3', (h) => h.textContent);
    assert.equal(title, `处理结果(${queued} 张成功)`);
    await click(app.page, '[data-pane="rail"] .results button.link', '展开全部');
    const outputs = await app.page.$$eval('[data-pane="rail"] .results-list .file-name', (names) => names.map((n) => n.textContent));
    assert.deepEqual(outputs.slice(0, 3), ['IMG_0001.webp', 'IMG_0002.webp', 'IMG_0003.webp']);
    for (const name of ['IMG_1235.webp', 'anim.webp', 'caf\ufffd.webp']) assert.ok(outputs.includes(name), `${name} in ${outputs}`);

    // Numbered, the card's photos take 001 to 014 in their names' order.
    await stepSelect(app.page, '#rename', 1);
    await app.page.evaluate(() => document.querySelector('[data-pane="rail"] .results')?.setAttribute('data-before', ''));
    await click(app.page, '[data-pane="sidebar"] button.primary', '开始处理');
    await until(app.page, () => document.querySelector('[data-pane="rail"] .results:not([data-before]) .results-head h3') !== null);
    await click(app.page, '[data-pane="rail"] .results button.link', '展开全部');
    const numbered = await app.page.$$eval('[data-pane="rail"] .results-list .file-name', (names) => names.map((n) => n.textContent));
    assert.deepEqual(numbered.slice(0, 14), Array.from({ length: 14 }, (_, i) => `${String(i + 1).padStart(3, '0')}.webp`));
  });
});
