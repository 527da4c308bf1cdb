// Helpers for the native-command tests: the program's own dialogs answered over X, the page's
// bridge modules bundled for the real page, and a recorder standing in for the web browser.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync, chmodSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { build } from 'vite';
import { repoRoot } from './shell.mjs';

/** Visible top-level windows with their titles; xdotool's own name search misses non-Latin titles. */
export function visibleWindows() {
  let ids = [];
  try {
    ids = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '.'], { encoding: 'utf8' }).split('\n').filter(Boolean);
  } catch {
    return [];
  }
  return ids.flatMap((id) => {
    try {
      return [{ id, title: execFileSync('xdotool', ['getwindowname', id], { encoding: 'utf8' }).trim() }];
    } catch {
      return []; // gone meanwhile
    }
  });
}

/** Waits for a visible window that `accept` picks; its id, or null after `deadlineMs`. */
export async function waitForWindow(accept, deadlineMs = 30000) {
  const until = Date.now() + deadlineMs;
  while (Date.now() < until) {
    const found = visibleWindows().find(accept);
    if (found) return found.id;
    await sleep(100);
  }
  return null;
}

/** Polls `check` until it gives something truthy, which it returns; fails after `ms`, naming `what`. */
export async function until(check, what, ms = 60_000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(200)) {
    const result = check();
    if (result) return result;
  }
  throw new Error(`timed out waiting for ${what}`);
}

/**
 * Waits for the sidebar's line "已保存到 `folder`", which the page shows once the save has written
 * and renamed its last file; a count of the folder's entries would include a part file still writing.
 */
export async function savedTo(page, folder, timeout = 60_000) {
  const line = `已保存到 ${folder}`;
  const shown = () => document.querySelector('[data-pane="sidebar"] p.progress-current')?.textContent ?? null;
  try {
    await page.waitForFunction((line) => document.querySelector('[data-pane="sidebar"] p.progress-current')?.textContent === line, line, { timeout });
  } catch (error) {
    throw new Error(`the page never showed "${line}" (it shows ${JSON.stringify(await page.evaluate(shown))}): ${error.message}`);
  }
}

/**
 * Whether the download `name` in `dir` has finished: the engine writes "name.download" and renames
 * it to `name` only once every byte is there.
 */
export const downloadFinished = (dir, name) => existsSync(join(dir, name)) && !existsSync(join(dir, `${name}.download`));

/** Types `folder` into the folder dialog titled `title` and confirms it. */
export async function answerFolderDialog(title, folder) {
  const id = await waitForWindow((w) => w.title === title);
  if (!id) throw new Error(`no dialog titled ${title}`);
  execFileSync('xdotool', ['windowfocus', '--sync', id]);
  execFileSync('xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
  execFileSync('xdotool', ['type', '--delay', '2', folder]);
  execFileSync('xdotool', ['key', 'Return']);
}

/** Presses `key` in the window `id`. */
export function pressKey(id, key) {
  execFileSync('xdotool', ['windowfocus', '--sync', id]);
  execFileSync('xdotool', ['key', key]);
}

/** Makes a URL opener that records each address in `file` the system's default web handler. */
export function recordOpenedUrls(home) {
  const file = join(home.home, 'opened-urls.txt');
  const script = join(home.home, 'record-url.sh');
  writeFileSync(script, `#!/bin/sh\necho "$1" >> '${file}'\n`);
  chmodSync(script, 0o755);
  mkdirSync(join(home.home, '.config'), { recursive: true });
  mkdirSync(join(home.dataHome, 'applications'), { recursive: true });
  const schemes = ['http', 'https', 'mailto', 'tel'].map((s) => `x-scheme-handler/${s}`);
  writeFileSync(
    join(home.home, '.config', 'mimeapps.list'),
    `[Default Applications]\n${schemes.map((s) => `${s}=velmora-url-recorder.desktop`).join('\n')}\n`,
  );
  writeFileSync(
    join(home.dataHome, 'applications', 'velmora-url-recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=URL recorder\nExec=${script} %u\nMimeType=${schemes.join(';')};\n`,
  );
  return file;
}

/** The page module `entry` (of the checkout at `root`, this one unless given) bundled as one script that defines the global `name`. */
export async function bundleForPage(entry, name, root = repoRoot) {
  const output = await build({
    configFile: false,
    root,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      target: 'chrome102',
      lib: { entry: join(root, entry), formats: ['iife'], name },
    },
  });
  return (Array.isArray(output) ? output[0] : output).output[0].code;
}
