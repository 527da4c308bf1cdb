// Image files made by independent tools (ImageMagick, exiftool) for the browser tests.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

function inTempDir(make) {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-fixture-'));
  try {
    return make(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * A JPEG stored 40×20 (left half red, right half blue) tagged with EXIF orientation 6,
 * so that it shows upright as 20×40 with red on top.
 */
export function exifRotatedJpeg() {
  return inTempDir((dir) => {
    const path = join(dir, 'rotated.jpg');
    execFileSync('convert', ['-size', '20x20', 'xc:#ff0000', '-size', '20x20', 'xc:#0000ff', '+append', '-quality', '95', path]);
    execFileSync('exiftool', ['-q', '-overwrite_original', '-n', '-Orientation=6', path]);
    return readFileSync(path).toString('base64');
  });
}

/** A plain JPEG photo-like gradient of the given size. */
export function gradientJpeg(width, height) {
  return inTempDir((dir) => {
    const path = join(dir, 'gradient.jpg');
    execFileSync('convert', ['-size', `${width}x${height}`, 'gradient:#ff0000-#0000ff', '-quality', '90', path]);
    return readFileSync(path).toString('base64');
  });
}

/** The first `keep` bytes of a real JPEG: a header with no image data behind it. */
export function truncatedJpeg(keep = 200) {
  return Buffer.from(gradientJpeg(64, 64), 'base64').subarray(0, keep).toString('base64');
}
