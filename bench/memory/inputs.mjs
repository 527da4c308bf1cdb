// The memory benchmarks' inputs, made once under build/bench/memory/.
import { copyFileSync, existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from '../../tests/e2e/shell.mjs';
import { pngBytes } from '../../tests/e2e/png-bytes.mjs';

export const workDir = join(repoRoot, 'build', 'bench', 'memory');

/** A white RGB PNG of `edge`² pixels (a few hundred KB at 16000²). */
export function whitePng(path, edge) {
  const row = Buffer.alloc(edge * 3 + 1, 0xff);
  row[0] = 0;
  writeFileSync(path, pngBytes({ width: edge, height: edge, colourType: 2, rows: Buffer.concat(Array.from({ length: edge }, () => row)) }));
}

/** `count` copies of one white PNG of `edge`², under `dir`. */
export function whitePngs(dir, edge, count) {
  mkdirSync(dir, { recursive: true });
  const first = join(dir, `white-${edge}-1.png`);
  if (!existsSync(first)) whitePng(first, edge);
  return Array.from({ length: count }, (_, i) => {
    const path = join(dir, `white-${edge}-${i + 1}.png`);
    if (!existsSync(path)) copyFileSync(first, path);
    return path;
  });
}

/** The four 16000×16000 white PNGs. */
export const hugePngs = () => whitePngs(join(workDir, 'huge'), 16000, 4);
