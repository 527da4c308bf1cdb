// The benchmark's inputs, made once under build/bench/batch/ and kept: photo-like JPEGs and
// the same frames as HEIC (what a phone camera writes).
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from '../../tests/browser/harness.mjs';
import { runPool } from './pool.mjs';

export const PHOTOS = 16;
export const WIDTH = 4000;
export const HEIGHT = 3000;
export const workDir = join(repoRoot, 'build', 'bench', 'batch');

const names = (ext) => Array.from({ length: PHOTOS }, (_, i) => `photo-${String(i + 1).padStart(2, '0')}.${ext}`);

/** Deterministic photo-like frames: a seeded plasma fractal, saved as JPEG q90. */
export async function makePhotos() {
  const dir = join(workDir, 'photos');
  mkdirSync(dir, { recursive: true });
  const jobs = names('jpg').flatMap((name, i) => {
    const path = join(dir, name);
    return existsSync(path) ? [] : [['-seed', String(i + 1), '-size', `${WIDTH}x${HEIGHT}`, 'plasma:fractal', '-quality', '90', path]];
  });
  await runPool('convert', jobs, 4);
  return names('jpg').map((name) => join(dir, name));
}

/** The same frames encoded as HEIC by heif-enc (quality 90). */
export async function makeHeics(photos) {
  const dir = join(workDir, 'heic');
  mkdirSync(dir, { recursive: true });
  const jobs = names('heic').flatMap((name, i) => {
    const path = join(dir, name);
    return existsSync(path) ? [] : [['-q', '90', '-o', path, photos[i]]];
  });
  await runPool('heif-enc', jobs, 4);
  return names('heic').map((name) => join(dir, name));
}
