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

/**
 * HEIC photos made by heif-enc from PNGs of known pixels: "opaque" is 40×30 in four
 * quadrants (red, green / blue, white); "alpha" is 40×30, its left half opaque red and its
 * right half blue at alpha 128; "corrupt" is the opaque one cut off after 120 bytes.
 */
export function heicFixtures() {
  return inTempDir((dir) => {
    const make = (name, args, alpha) => {
      const png = join(dir, `${name}.png`);
      const heic = join(dir, `${name}.heic`);
      execFileSync('convert', [...args, `${alpha ? 'PNG32' : 'PNG24'}:${png}`]);
      execFileSync('heif-enc', ['-q', '95', ...(alpha ? [] : ['--no-alpha']), '-o', heic, png], { stdio: 'ignore' });
      return readFileSync(heic);
    };
    const opaque = make(
      'opaque',
      ['(', '-size', '20x15', 'xc:#ff0000', 'xc:#00ff00', '+append', ')', '(', '-size', '20x15', 'xc:#0000ff', 'xc:#ffffff', '+append', ')', '-append'],
      false,
    );
    const alpha = make('alpha', ['-size', '20x30', 'xc:#ff0000', 'xc:rgba(0,0,255,0.502)', '+append'], true);
    return {
      opaque: opaque.toString('base64'),
      alpha: alpha.toString('base64'),
      corrupt: opaque.subarray(0, 120).toString('base64'),
    };
  });
}
