// A large file through the real program's folder import and save, compared byte for byte.
import { createHash, randomFillSync } from 'node:crypto';
import { closeSync, mkdirSync, openSync, readFileSync, writeSync, createReadStream } from 'node:fs';
import { join } from 'node:path';
import { answerFolderDialog, bundleForPage } from './native.mjs';

/** Writes `bytes` seeded random bytes to `path` in pieces; its SHA-256. */
export function writeRandomFile(path, bytes) {
  const hash = createHash('sha256');
  const piece = Buffer.alloc(16 << 20);
  const fd = openSync(path, 'w');
  try {
    for (let left = bytes; left > 0; left -= piece.length) {
      const part = piece.subarray(0, Math.min(piece.length, left));
      randomFillSync(part);
      writeSync(fd, part);
      hash.update(part);
    }
  } finally {
    closeSync(fd);
  }
  return hash.digest('hex');
}

export function sha256Of(path) {
  return new Promise((resolve, reject) => {
    const hash = createHash('sha256');
    createReadStream(path)
      .on('data', (chunk) => hash.update(chunk))
      .on('end', () => resolve(hash.digest('hex')))
      .on('error', reject);
  });
}

/**
 * Imports a folder holding one file "big.png" of `bytes` random bytes, then saves the imported
 * file into another folder, through the page's own folder actions and the system dialogs. Each
 * step is timed from its dialog's answer; `keep` leaves the imported file in `window.kept`.
 */
export async function importAndSave(app, root, bytes, { keep = false } = {}) {
  const source = join(root, 'import');
  const target = join(root, 'saved');
  mkdirSync(source, { recursive: true });
  mkdirSync(target, { recursive: true });
  const digest = writeRandomFile(join(source, 'big.png'), bytes);
  await app.page.addScriptTag({ content: await bundleForPage('web/bridge/native-handlers.ts', 'nativeHandlers') });

  await app.page.evaluate(() => {
    window.importDone = window.nativeHandlers.importFolderFiles().then((outcome) => {
      const files = outcome.kind === 'imported' ? outcome.images.files : [];
      window.imported = files;
      return files.map((f) => [f.name, f.size, f.type]);
    });
  });
  await answerFolderDialog('选择图片文件夹', source);
  let answered = performance.now();
  const imported = await app.page.evaluate(() => window.importDone);
  const importSeconds = (performance.now() - answered) / 1000;

  await app.page.evaluate(() => {
    const results = window.imported.map((file) => ({ name: file.name, blob: file }));
    window.saveDone = window.nativeHandlers.saveAllResults(results);
  });
  await answerFolderDialog('选择保存位置', target);
  answered = performance.now();
  const outcome = await app.page.evaluate(() => window.saveDone);
  const saveSeconds = (performance.now() - answered) / 1000;
  await app.page.evaluate((keep) => {
    if (keep) window.kept = window.imported[0];
    delete window.imported;
  }, keep);
  const savedDigest = await sha256Of(join(target, 'big.png')).catch(() => null);
  return { imported, outcome, source, target, digest, savedDigest, importSeconds, saveSeconds };
}
