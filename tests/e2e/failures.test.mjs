import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { buildDir, findWindow, freshHome, start, windowsNamed } from './shell.mjs';

// Presses `key` in the dialog until the program ends (the dialog may still be mapping).
async function dismissWith(app, key) {
  let exit = null;
  app.exited.then((e) => (exit = e));
  while (exit === null) {
    for (const id of windowsNamed('Error')) {
      try {
        execFileSync('xdotool', ['windowfocus', '--sync', id], { stdio: 'ignore' });
        execFileSync('xdotool', ['key', key], { stdio: 'ignore' });
      } catch {
        // the window went away meanwhile
      }
    }
    await sleep(300);
  }
  return exit;
}

test('a failing context build ends start-up with code 101 and a report, before any window', async () => {
  const home = freshHome();
  try {
    const app = await start({ program: join(buildDir, 'velmora_malformed_context'), home });
    const exit = await app.exited;
    assert.equal(exit.code, 101);
    assert.match(exit.stderr, /^thread 'context-build' panicked at src\/app\/version\.cpp:\d+:\d+:\n/);
    assert.match(exit.stderr, /expected major\.minor\.patch in "0\.2"\n/);
    assert.match(exit.stderr, /the generated context failed during creation\n$/);
    assert.deepEqual(windowsNamed('Velmora'), []);
  } finally {
    home.remove();
  }
});

// A stand-in for the system's URL handler that records what it was asked to open.
function fakeUrlHandler(home) {
  const bin = join(home.home, 'bin');
  const log = join(home.home, 'opened.txt');
  mkdirSync(bin);
  writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\necho "$@" >> '${log}'\n`, { mode: 0o755 });
  return { path: `${bin}:${process.env.PATH}`, opened: () => (existsSync(log) ? readFileSync(log, 'utf8') : '') };
}

test('a missing engine helper shows one error dialog, then no window stays and the exit code is not 0', async () => {
  const home = freshHome();
  try {
    const handler = fakeUrlHandler(home);
    const app = await start({
      home,
      env: { QTWEBENGINE_PROCESS_PATH: '/nonexistent/QtWebEngineProcess', PATH: handler.path },
    });
    const dialog = await findWindow('Error', app.child.pid);
    assert.ok(dialog, 'an "Error" dialog');
    await sleep(300);
    assert.equal(windowsNamed('Error', app.child.pid).length, 1);
    assert.deepEqual(windowsNamed('Velmora'), []);

    // The link takes the keyboard focus after the OK button; Return opens it and the dialog stays.
    execFileSync('xdotool', ['windowfocus', '--sync', dialog]);
    execFileSync('xdotool', ['key', 'Tab', 'Return']);
    for (let i = 0; i < 100 && handler.opened() === ''; i++) await sleep(100);
    assert.equal(handler.opened(), 'https://doc.qt.io/qt-6/qtwebengine-deploying.html\n');
    assert.equal(windowsNamed('Error', app.child.pid).length, 1);
    const exit = await dismissWith(app, 'Escape');
    assert.notEqual(exit.code, 0);
    assert.deepEqual(windowsNamed('Error'), []);
    assert.deepEqual(windowsNamed('Velmora'), []);
  } finally {
    home.remove();
  }
});
