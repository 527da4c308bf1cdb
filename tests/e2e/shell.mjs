// Starts the real desktop program on the current X display and drives its page over
// the engine's remote-debugging port.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildDir = join(repoRoot, 'build', 'native');
export const executable = join(buildDir, 'velmora');

/** A fresh home folder, so each test has its own web-view data. */
export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'velmora-e2e-'));
  return { home, dataHome: join(home, 'data'), remove: () => rmSync(home, { recursive: true, force: true }) };
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/**
 * Starts `program`, as the user `user` ({ uid, gid }) when given; resolves once it runs. `exited`
 * resolves with { code, signal, stderr }.
 */
export async function start({ program = executable, home, env = {}, user } = {}) {
  const port = await freePort();
  const child = spawn(program, [], {
    ...user,
    env: {
      PATH: process.env.PATH,
      DISPLAY: process.env.DISPLAY,
      XAUTHORITY: process.env.XAUTHORITY ?? '',
      HOME: home.home,
      XDG_DATA_HOME: home.dataHome,
      // The engine's own variables; the program reads none of its own.
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
      ...env,
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) =>
    child.on('exit', (code, signal) => resolve({ code, signal, stderr })),
  );
  return { child, port, exited, stderr: () => stderr };
}

/** Waits for an X window whose name is exactly `name`; its id, or null once `deadlineMs` passes. */
export async function findWindow(name, pid, deadlineMs = 30000) {
  const until = Date.now() + deadlineMs;
  while (Date.now() < until) {
    const ids = windowsNamed(name, pid);
    if (ids.length > 0) return ids[0];
    await sleep(200);
  }
  return null;
}

/** Visible windows named exactly `name`, of the process `pid` when given. */
export function windowsNamed(name, pid) {
  const owner = pid === undefined ? [] : ['--pid', String(pid)];
  try {
    const out = execFileSync('xdotool', ['search', '--onlyvisible', ...owner, '--name', `^${name}$`], {
      encoding: 'utf8',
    });
    return out.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

export function windowGeometry(id) {
  const info = execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' });
  const value = (label) => Number(new RegExp(`${label}:\\s+(\\d+)`).exec(info)[1]);
  return { width: value('Width'), height: value('Height') };
}

export function windowName(id) {
  return execFileSync('xdotool', ['getwindowname', id], { encoding: 'utf8' }).trim();
}

export function sizeHints(id) {
  return execFileSync('xprop', ['-id', id, 'WM_NORMAL_HINTS'], { encoding: 'utf8' });
}

export function closeWindow(id) {
  execFileSync('python3', [join(repoRoot, 'tests/e2e/close-window.py'), id]);
}

/** Connects over CDP and returns the app's page once "index.html" has loaded. */
export async function connect(port) {
  const endpoint = `http://127.0.0.1:${port}`;
  let browser;
  for (let attempt = 0; attempt < 150 && !browser; attempt++) {
    try {
      browser = await chromium.connectOverCDP(endpoint, { noDefaults: true });
    } catch {
      await sleep(200);
    }
  }
  if (!browser) throw new Error(`no remote-debugging endpoint at ${endpoint}`);
  let page;
  for (let attempt = 0; attempt < 150 && !page; attempt++) {
    page = browser.contexts().flatMap((c) => c.pages())[0];
    if (!page) await sleep(200);
  }
  if (!page) throw new Error('the app has no page');
  await page.waitForLoadState('load');
  return { browser, page };
}

// The key lives only inside the injected bridge script; read it from that script's source.
export async function invokeKeyOf(page) {
  const session = await page.context().newCDPSession(page);
  const scripts = [];
  session.on('Debugger.scriptParsed', (event) => scripts.push(event.scriptId));
  await session.send('Debugger.enable');
  for (const scriptId of scripts) {
    const { scriptSource } = await session.send('Debugger.getScriptSource', { scriptId });
    const match = /const key = "((?:[^"\\]|\\.){20})";/.exec(scriptSource);
    if (match) return JSON.parse(`"${match[1]}"`);
  }
  return null;
}

/** Launches the program, finds its window and its page. */
export async function launch(home, options = {}) {
  const app = await start({ home, ...options });
  const { browser, page } = await connect(app.port);
  await findWindow('Velmora', app.child.pid);
  return {
    ...app,
    browser,
    page,
    // Looked up afresh: the toolkit may replace the native window while the view starts.
    get windowId() {
      return windowsNamed('Velmora', app.child.pid)[0] ?? null;
    },
    /** Closes the window like its close button; resolves with the exit. */
    async close() {
      closeWindow(await findWindow('Velmora', app.child.pid));
      const exit = await app.exited;
      await browser.close().catch(() => {});
      return exit;
    },
  };
}

/** Drags the files onto the middle of the page's drop zone over XDND, as one drag from another program. */
export async function dragOntoDropZone(app, paths) {
  const [x, y] = await app.page.$eval('.dropzone', (el) => {
    const box = el.getBoundingClientRect();
    return [Math.round((box.x + box.width / 2) * devicePixelRatio), Math.round((box.y + box.height / 2) * devicePixelRatio)];
  });
  execFileSync('python3', [join(repoRoot, 'tests/e2e/drag-file.py'), app.windowId, String(x), String(y), ...paths]);
}
