import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// ARCHITECTURE.md names the tree's files; these tests keep the map and the tree in step.
//
// What counts as a path: an inline code span (single backticks, outside fenced blocks) that is
// one word of path characters (letters, digits, "_", ".", "-", "@", "/"; no colon or parenthesis,
// so URLs and code names stay out) and either holds a "/" or ends in one of the file endings
// below. In a span of several words (a command), only the words with such an ending count, so
// `node tests/browser/run.mjs pipeline/process-file` names one path, not two. Paths are read
// from the repository root; those under a folder that .gitignore lists (build output such as
// dist/) are not checked, since a fresh checkout lacks them. A segment holding "*" or "<name>"
// stands for many files: the folder before it must exist.

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const map = readFileSync(join(root, 'ARCHITECTURE.md'), 'utf8');

const FILE_ENDINGS = ['ts', 'tsx', 'mjs', 'js', 'json', 'md', 'html', 'css', 'cpp', 'hpp', 'in', 'cmake', 'py', 'txt', 'rc', 'manifest', 'png', 'ico'];
const PATH_WORD = /^[\w.@-]+(?:\/[\w.@*<>-]*)*$/;

/** The folders .gitignore names ("dist/", "build/"): made by the build, absent from a checkout. */
const ignoredFolders = readFileSync(join(root, '.gitignore'), 'utf8')
  .split('\n')
  .map((line) => line.trim())
  .filter((line) => line.endsWith('/') && !line.startsWith('#'))
  .map((line) => line.slice(0, -1));

/** The inline code spans of the markdown outside fenced blocks. */
function codeSpans(markdown: string): string[] {
  const prose = markdown.replace(/^```[\s\S]*?^```/gm, '');
  return [...prose.matchAll(/`([^`\n]+)`/g)].map((match) => match[1].trim());
}

const hasFileEnding = (word: string): boolean => FILE_ENDINGS.some((ending) => word.endsWith(`.${ending}`));

/** The paths a span names: itself when it is one path word, else its words with a file ending. */
function pathsIn(span: string): string[] {
  const words = span.split(/\s+/);
  if (words.length === 1) return PATH_WORD.test(span) && (span.includes('/') || hasFileEnding(span)) ? [span] : [];
  return words.filter((word) => PATH_WORD.test(word) && hasFileEnding(word));
}

/** The part of a path that must exist: up to the first segment that stands for many. */
function checkedPart(path: string): string {
  const segments = path.split('/');
  const many = segments.findIndex((segment) => /[*<]/.test(segment));
  return many < 0 ? path : segments.slice(0, many).join('/');
}

const mapPaths = [...new Set(codeSpans(map).flatMap(pathsIn))];
const checked = mapPaths.filter((path) => !ignoredFolders.includes(path.split('/')[0]));

/** Every folder below `folder` (relative to the root), at any depth. */
function foldersBelow(folder: string): string[] {
  return readdirSync(join(root, folder), { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .flatMap((entry) => [`${folder}/${entry.name}`, ...foldersBelow(`${folder}/${entry.name}`)]);
}

describe('ARCHITECTURE.md', () => {
  it('names only paths that exist', () => {
    // An empty list would mean the rule above found nothing, not that the map is right.
    expect(checked.length).toBeGreaterThan(0);
    const missing = checked.filter((path) => !existsSync(join(root, checkedPart(path))));
    expect(missing, 'paths in ARCHITECTURE.md that are not in the tree').toEqual([]);
  });

  it('names every top folder, every folder under src/ and web/, and each kind of test', () => {
    const topFolders = readdirSync(root, { withFileTypes: true })
      .filter((entry) => entry.isDirectory() && entry.name !== '.git' && !ignoredFolders.includes(entry.name))
      .map((entry) => entry.name);
    const testKinds = readdirSync(join(root, 'tests'), { withFileTypes: true })
      .filter((entry) => entry.isDirectory())
      .map((entry) => `tests/${entry.name}`);
    const folders = [...topFolders, ...foldersBelow('src'), ...foldersBelow('web'), ...testKinds];
    const named = new Set(mapPaths.map((path) => path.replace(/\/$/, '')));
    const unnamed = folders.filter((folder) => !named.has(folder));
    expect(unnamed, 'folders ARCHITECTURE.md does not name').toEqual([]);
  });
});
