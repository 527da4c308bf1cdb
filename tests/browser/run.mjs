// Runs every browser test file, one at a time (each starts its own Chromium).
import { spawnSync } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { repoRoot } from './harness.mjs';

function testFiles(dir) {
  return readdirSync(dir).flatMap((entry) => {
    const path = join(dir, entry);
    if (statSync(path).isDirectory()) return testFiles(path);
    return entry.endsWith('.test.mjs') ? [relative(repoRoot, path)] : [];
  });
}

const filter = process.argv.slice(2);
const files = testFiles(join(repoRoot, 'tests/browser')).filter((f) => filter.length === 0 || filter.some((s) => f.includes(s)));
const result = spawnSync(process.execPath, ['--test', '--test-concurrency=1', ...files], { cwd: repoRoot, stdio: 'inherit' });
process.exit(result.status ?? 1);
