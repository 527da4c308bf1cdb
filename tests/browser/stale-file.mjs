// A chosen file that the web view can no longer read: it changed on disk after it was chosen.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/**
 * Leaves such a file in the page's input "#chooser" (the test takes it out and removes the
 * input) while `body` runs; the file's folder is removed afterwards.
 */
export async function withStaleFile(page, name, body) {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-stale-'));
  try {
    const path = join(dir, name);
    writeFileSync(path, Buffer.alloc(64, 7));
    await page.evaluate(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.id = 'chooser';
      document.body.append(input);
    });
    await page.setInputFiles('#chooser', path);
    // Reading the size makes the web view take its snapshot of the file now, not lazily.
    assert.equal(await page.evaluate(() => document.getElementById('chooser').files[0].size), 64);
    // The chosen file changes on disk, so the web view refuses to read the old snapshot.
    writeFileSync(path, Buffer.alloc(10, 1));
    return await body();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
