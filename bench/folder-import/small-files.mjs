// A collection of small images through the real program's folder walk: 64×64 images, half PNG
// and half JPEG, in 200 folders (2,000 or 20,000 of them), walked in a fresh program by the page's
// own walk module against the real bridge, as the import button runs it but without the rail, so
// the figures are the walk's and the engine's alone. Prints the walk's seconds, files a second,
// the shell process's peak and the whole process tree's peak, and the memory kept per file once
// the walk is done and its files are held. `--checkout` walks with another checkout's page
// modules (the program given by `--program` then being that checkout's build).
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from '../../tests/e2e/shell.mjs';
import { answerFolderDialog, bundleForPage } from '../../tests/e2e/native.mjs';
import { until } from '../../tests/e2e/journey/ui.mjs';
import { memorySamplerThread, mib, withDescendants } from '../process-memory.mjs';

// [--count N] [--folders N] [--rounds N] [--program PATH] [--checkout DIR] [--remove]
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
};
const count = Number(option('--count', 2000));
const folders = Number(option('--folders', 200));
const rounds = Number(option('--rounds', 1));
const program = option('--program', undefined);
const checkout = option('--checkout', repoRoot);
const base = join(repoRoot, 'build', 'bench', 'folder-import-small');
const tree = join(base, `tree-${count}`);
const frameFolder = join(base, 'frames');

/** Eight seeded 64×64 frames, four PNG and four JPEG; each file is a copy with bytes of its own at the end. */
function smallTree() {
  mkdirSync(frameFolder, { recursive: true });
  const made = Array.from({ length: 8 }, (_, i) => {
    const path = join(frameFolder, `frame-${i}.${i % 2 === 0 ? 'png' : 'jpg'}`);
    if (!existsSync(path)) execFileSync('convert', ['-seed', String(i + 1), '-size', '64x64', 'plasma:fractal', '-quality', '90', path]);
    return path;
  });
  const have = existsSync(tree) ? readdirSync(tree).reduce((n, f) => n + readdirSync(join(tree, f)).length, 0) : 0;
  if (have !== count) rmSync(tree, { recursive: true, force: true });
  for (let i = 0; i < count && have !== count; i++) {
    const folder = join(tree, `folder-${String((i % folders) + 1).padStart(3, '0')}`);
    if (i < folders) mkdirSync(folder, { recursive: true });
    const frame = made[i % made.length];
    const path = join(folder, `image-${String(i + 1).padStart(5, '0')}${frame.slice(frame.lastIndexOf('.'))}`);
    copyFileSync(frame, path);
    appendFileSync(path, `velmora-bench-${String(i).padStart(8, '0')}`);
  }
  const sizes = readdirSync(tree).flatMap((f) => readdirSync(join(tree, f)).map((n) => statSync(join(tree, f, n)).size));
  return sizes.reduce((a, b) => a + b, 0);
}

/** A field of /proc/<pid>/status in KiB; 0 once the process has gone. */
function kib(pid, field) {
  try {
    return Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
  } catch {
    return 0;
  }
}

/** The summed VmRSS of the program and every process below it, in KiB. */
const treeRss = (pid) => withDescendants([pid]).reduce((sum, p) => sum + kib(p, 'VmRSS'), 0);

/** One walk in a fresh program: seconds, files found, the peaks, and the tree's resident memory before and after. */
async function walkOnce(walkScript) {
  const home = freshHome();
  const app = await launch(home, program === undefined ? {} : { program });
  try {
    const page = app.page;
    await until(page, () => document.querySelector('.dropzone') !== null);
    await page.addScriptTag({ content: walkScript });
    const restTree = treeRss(app.child.pid);
    const sampler = memorySamplerThread([app.child.pid]);
    let shellPeak = 0;
    const shellSampler = setInterval(() => (shellPeak = Math.max(shellPeak, kib(app.child.pid, 'VmRSS'))), 100);
    // The folder comes from the program's own dialog, as in an import.
    await page.evaluate(() => {
      window.walkDone = window.velmoraNative
        .invoke('plugin:dialog|open', { options: { directory: true, multiple: false, title: '选择图片文件夹' } })
        .then(async (folder) => {
          const started = performance.now();
          const found = await window.folderWalk.collectFolderImages(folder, []);
          const files = Array.isArray(found) ? found : found.files;
          window.kept = files;
          return { seconds: (performance.now() - started) / 1000, files: files.length };
        });
    });
    await answerFolderDialog('选择图片文件夹', tree);
    const { seconds, files } = await page.evaluate(() => window.walkDone);
    clearInterval(shellSampler);
    const treePeak = await sampler.stop();
    const afterTree = treeRss(app.child.pid);
    return { seconds, files, shellPeak: Math.max(shellPeak, kib(app.child.pid, 'VmHWM')), treePeak, restTree, afterTree };
  } finally {
    await app.close();
    home.remove();
  }
}

const bytes = smallTree();
const walkScript = await bundleForPage('web/bridge/folder-import.ts', 'folderWalk', checkout);
console.log(`folder walk: ${count} images of 64×64 (half PNG, half JPEG) in ${folders} folders, ${(bytes / 1e6).toFixed(1)} MB, ` +
  `${rounds} walk(s), each in a fresh program${program ? ` (${program})` : ''}${checkout === repoRoot ? '' : `, page modules of ${checkout}`}`);
console.log(`  load average at the start: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
for (let round = 1; round <= rounds; round++) {
  const r = await walkOnce(walkScript);
  const perFile = ((r.afterTree - r.restTree) * 1024) / Math.max(1, r.files);
  console.log(`  walk ${round}: ${r.files} of ${count} files in ${r.seconds.toFixed(1)} s (${(r.files / r.seconds).toFixed(0)} a second); ` +
    `shell peak ${mib(r.shellPeak)}, process tree peak ${mib(r.treePeak)}; tree at rest ${mib(r.restTree)}, after ${mib(r.afterTree)}, ` +
    `${(perFile / 1024).toFixed(1)} KiB kept a file (the files average ${(bytes / count / 1024).toFixed(1)} KiB)`);
}
console.log(`  load average at the end: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
if (process.argv.includes('--remove')) rmSync(base, { recursive: true, force: true });
