import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from './shell.mjs';

test('a file dragged onto the window reaches the page as a File, and the page stays', async () => {
  const home = freshHome();
  const app = await launch(home);
  try {
    await app.page.evaluate(() => {
      window.droppedFiles = [];
      document.addEventListener('dragover', (event) => event.preventDefault());
      document.addEventListener('drop', (event) => {
        event.preventDefault();
        for (const file of event.dataTransfer.files) window.droppedFiles.push({ name: file.name, size: file.size });
      });
    });
    const file = join(home.home, 'holiday photo.png');
    writeFileSync(file, 'sixteen bytes!!!');
    execFileSync('python3', [join(repoRoot, 'tests/e2e/drag-file.py'), app.windowId, '550', '390', file]);
    await app.page.waitForFunction(() => window.droppedFiles.length > 0);
    assert.deepEqual(await app.page.evaluate(() => window.droppedFiles), [{ name: 'holiday photo.png', size: 16 }]);
    assert.equal(await app.page.evaluate(() => location.href), 'velmora://localhost/index.html');
  } finally {
    await app.close();
    home.remove();
  }
});
