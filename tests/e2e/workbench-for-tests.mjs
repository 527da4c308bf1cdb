// The real program for one test file's tests, shared by the files that need only its workbench.
import { after, before } from 'node:test';
import { freshHome, launch } from './shell.mjs';

/**
 * The program started in a fresh home before a test file's tests, with its workbench shown, and
 * closed after them: `held.app` and `held.home` while they run.
 */
export function workbenchForTests() {
  const held = { app: undefined, home: undefined };
  before(async () => {
    held.home = freshHome();
    held.app = await launch(held.home);
    await held.app.page.waitForFunction(() => document.querySelector('.dropzone') !== null);
  });
  after(async () => {
    await held.app?.close();
    held.home?.remove();
  });
  return held;
}
