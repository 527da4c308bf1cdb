// The Node side of the fake bridge: answers the page's commands from real files on disk and
// records every call. Listings come in descending name order, so a walk that kept it would show.
import { lstatSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export async function attachFakeShell(page) {
  // `dialogGate`, when set, is a promise each dialog waits for before it answers (a user still choosing).
  // `failingWrites`: paths whose write fails as on a full disk.
  // `failingListings` and `failingReads`: folders and files the user may not open.
  // `beforeWrite`, when set, is called with each write's path first (another program at work).
  const shell = {
    calls: [],
    dialogAnswers: [],
    failingListings: new Set(),
    failingReads: new Set(),
    failingWrites: new Set(),
    dialogGate: null,
    beforeWrite: null,
  };
  const answer = (command, body, options) => {
    const args = body.args ?? {};
    switch (command) {
      case 'plugin:dialog|open':
        return { value: shell.dialogAnswers.shift() ?? null };
      case 'plugin:fs|read_dir':
        if (shell.failingListings.has(args.path)) return { error: `failed to read directory at path: ${args.path} with error: Permission denied` };
        return {
          value: readdirSync(args.path, { withFileTypes: true })
            .sort((a, b) => (a.name < b.name ? 1 : -1))
            .map((d) => ({
              name: d.name,
              path: join(args.path, d.name),
              isDirectory: d.isDirectory(),
              isFile: d.isFile(),
              isSymlink: d.isSymbolicLink(),
            })),
        };
      case 'plugin:path|join':
        return { value: join(...args.paths) };
      case 'plugin:fs|read_file':
        if (shell.failingReads.has(args.path)) return { error: `failed to open file at path: ${args.path} with error: Permission denied` };
        return { bytes: readFileSync(args.path).toString('base64') };
      case 'plugin:fs|write_file': {
        const path = decodeURIComponent(options.headers.path);
        shell.beforeWrite?.(path);
        if (shell.failingWrites.has(path)) return { error: `failed to write bytes to file at path: ${path} with error: No space left on device (ENOSPC)` };
        const exists = (() => {
          try {
            return lstatSync(path) !== undefined;
          } catch {
            return false;
          }
        })();
        // As the shell: a write that must not replace fails on any entry of the name.
        if (exists && JSON.parse(options.headers.options ?? '{}').createNew === true)
          return { error: `failed to open file at path: ${path} with error: File exists (EEXIST)` };
        writeFileSync(path, Buffer.from(body.bytes, 'base64'));
        return { value: null };
      }
      default:
        return { error: `Command ${command} not allowed by ACL` };
    }
  };
  await page.exposeFunction('fakeShell', async (command, body, options) => {
    shell.calls.push({ command, args: body.args, headers: options.headers });
    if (command === 'plugin:dialog|open' && shell.dialogGate !== null) await shell.dialogGate;
    try {
      return answer(command, body, options);
    } catch (error) {
      return { error: `failed to open file at path: ${decodeURIComponent(options.headers?.path ?? '')} with error: ${error.message} (${error.code})` };
    }
  });
  return shell;
}
