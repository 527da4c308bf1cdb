import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, launch, repoRoot } from './shell.mjs';

// A file system whose reads never answer needs root and the kernel's FUSE device.
const canMount = process.getuid?.() === 0 && existsSync('/dev/fuse');

async function mountStalled(mountPoint) {
  const server = spawn('python3', [join(repoRoot, 'tests/e2e/stalled-fs.py'), mountPoint], { stdio: ['ignore', 'ignore', 'inherit'] });
  const exited = new Promise((resolve) => server.on('exit', resolve));
  for (let i = 0; i < 100 && !readFileSync('/proc/self/mountinfo', 'utf8').includes(` ${mountPoint} `); i++) await sleep(50);
  return {
    async unmount() {
      server.kill('SIGTERM');
      await exited;
    },
  };
}

describe('closing the window', { timeout: 120000 }, () => {
  it('ends the program even while a command is blocked in the system', { skip: !canMount && 'needs root and /dev/fuse' }, async () => {
    const home = freshHome();
    const mountPoint = join(home.home, 'stalled');
    mkdirSync(mountPoint);
    const stalled = await mountStalled(mountPoint);
    let app;
    try {
      app = await launch(home);
      const answered = await app.page.evaluate(async (path) => {
        window.velmoraNative.invoke('plugin:fs|read_file', { path }).then(
          () => (window.stalledAnswered = true),
          () => (window.stalledAnswered = true),
        );
        await new Promise((resolve) => setTimeout(resolve, 1500));
        return window.stalledAnswered === true;
      }, join(mountPoint, 'stalled.png'));
      assert.equal(answered, false, 'the read should still be waiting for the file system');
      const exit = await Promise.race([app.close(), sleep(20000).then(() => null)]);
      assert.ok(exit, 'the program still ran 20 s after its window closed');
      assert.equal(exit.code, 0, exit.stderr);
      assert.match(exit.stderr, /ended with a command still running/);
    } finally {
      if (app && app.child.exitCode === null && app.child.signalCode === null) app.child.kill('SIGKILL');
      await stalled.unmount();
      home.remove();
    }
  });
});
