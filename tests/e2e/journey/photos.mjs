// The mixed set of photos a user brings: made by independent tools (ImageMagick, exiftool,
// heif-enc), so the program's outputs can be checked against what went in.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const run = (tool, args) => execFileSync(tool, args, { stdio: ['ignore', 'ignore', 'inherit'] });

/** A photo-like picture (fractal plasma, seeded) of `width`×`height` written by ImageMagick to `path`. */
function plasma(path, width, height, seed, extra = []) {
  run('convert', ['-seed', String(seed), '-size', `${width}x${height}`, 'plasma:fractal', '-blur', '0x1', ...extra, path]);
}

/**
 * Writes the set into `dir` and returns its entries in the order they are dragged:
 * `{ name, path, good, upright: {width, height} }` (upright = the size a viewer shows).
 */
export function makePhotoSet(dir) {
  mkdirSync(dir, { recursive: true });
  const photos = [];
  const add = (name, good, upright) => photos.push({ name, path: join(dir, name), good, upright });

  for (let i = 1; i <= 12; i++) {
    const name = `IMG_${String(i).padStart(4, '0')}.jpg`;
    plasma(join(dir, name), 1600, 1200, i, ['-quality', '88']);
    add(name, true, { width: 1600, height: 1200 });
  }
  // Stored landscape, tagged to show turned a quarter clockwise, with a location in it.
  const rotated = 'phone-portrait.jpg';
  plasma(join(dir, rotated), 1600, 1200, 101, ['-quality', '88']);
  run('exiftool', ['-q', '-overwrite_original', '-n', '-Orientation=6', '-GPSLatitude=48.8584', '-GPSLatitudeRef=N',
    '-GPSLongitude=2.2945', '-GPSLongitudeRef=E', '-Make=Velmora Test Camera', join(dir, rotated)]);
  add(rotated, true, { width: 1200, height: 1600 });

  const alpha = 'logo-alpha.png';
  run('convert', ['-size', '800x600', 'radial-gradient:#ff8800-none', `PNG32:${join(dir, alpha)}`]);
  add(alpha, true, { width: 800, height: 600 });

  for (const [name, seed] of [['beach.webp', 201], ['street.webp', 202]]) {
    plasma(join(dir, name), 1200, 900, seed, ['-quality', '85']);
    add(name, true, { width: 1200, height: 900 });
  }

  const heicSource = join(dir, 'heic-source.png');
  plasma(heicSource, 1200, 900, 301);
  run('heif-enc', ['-q', '85', '-o', join(dir, 'iphone.heic'), heicSource]);
  execFileSync('rm', [heicSource]);
  add('iphone.heic', true, { width: 1200, height: 900 });

  plasma(join(dir, 'scan.bmp'), 1000, 700, 401, ['-type', 'TrueColor']);
  add('scan.bmp', true, { width: 1000, height: 700 });

  const corrupt = join(dir, 'broken.jpg');
  plasma(corrupt, 400, 300, 501, ['-quality', '90']);
  writeFileSync(corrupt, readFileSync(corrupt).subarray(0, 300));
  add('broken.jpg', false, null);

  writeFileSync(join(dir, 'notes.jpg'), 'shopping list: milk, eggs, film\n');
  add('notes.jpg', false, null);
  return photos;
}
