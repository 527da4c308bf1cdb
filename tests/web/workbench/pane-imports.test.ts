import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const workbench = resolve(dirname(fileURLToPath(import.meta.url)), '../../../web/workbench');
const panes = ['rail', 'canvas', 'sidebar', 'results'] as const;

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

/** The workbench folder each relative import of a file lands in. */
function importedFolders(file: string): string[] {
  const specifiers = [...readFileSync(file, 'utf8').matchAll(/from\s+'(\.[^']*)'/g)].map((match) => match[1]);
  return specifiers.map((specifier) => relative(workbench, resolve(dirname(file), specifier)).split(/[\\/]/)[0]);
}

// A pane reaches another pane's code only through shared/ or state/, so each can change alone.
describe('pane folders', () => {
  it.each(panes)('%s imports no other pane', (pane) => {
    const crossings = sourceFiles(join(workbench, pane)).flatMap((file) =>
      importedFolders(file)
        .filter((folder) => folder !== pane && (panes as readonly string[]).includes(folder))
        .map((folder) => `${relative(workbench, file)} -> ${folder}/`),
    );
    expect(crossings).toEqual([]);
  });
});
