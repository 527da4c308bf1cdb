import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { freshHome, launch } from './shell.mjs';
import { importAndSave } from './large-file.mjs';

// Past the size whose one-message base64 crashed the page; the 1 GiB case is bench/transfer.
const BYTES = 160 * 1024 * 1024 + 12345;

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

describe('a large file in the real program', { timeout: 300000 }, () => {
  it('is imported and saved again byte for byte', async () => {
    const run = await importAndSave(app, home.home, BYTES);
    assert.deepEqual(run.imported, [['big.png', BYTES, 'image/png']]);
    assert.deepEqual(run.outcome, { kind: 'saved', summary: { folder: run.target, total: 1, saved: 1, renamed: 0, unsaved: [] } });
    assert.equal(run.savedDigest, run.digest);
  });
});
