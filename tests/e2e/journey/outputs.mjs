// Reading the program's outputs back with independent tools: ImageMagick, exiftool, Python's zipfile.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { downloadFinished } from '../native.mjs';

const output = (tool, args) => execFileSync(tool, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

/** Every frame of an image file as ImageMagick reads it. */
export function identify(path) {
  return output('identify', ['-format', '%m %w %h\n', path])
    .trim()
    .split('\n')
    .map((line) => {
      const [format, width, height] = line.split(' ');
      return { format, width: Number(width), height: Number(height) };
    });
}

/** Upright size → turned by `rotate` (a right angle) → longest edge at most `edge`, halves rounded up. */
export function expectedSize({ width, height }, rotate, edge) {
  const [w, h] = rotate % 180 === 0 ? [width, height] : [height, width];
  const k = Math.min(1, edge / Math.max(w, h));
  return { width: Math.max(1, Math.floor(w * k + 0.5)), height: Math.max(1, Math.floor(h * k + 0.5)) };
}

/** The mean chroma of an image, 0 for a gray picture. */
export function grayness(path) {
  return Number(output('convert', [path, '-colorspace', 'HCL', '-channel', 'G', '-separate', '+channel', '-format', '%[fx:mean]', 'info:']));
}

/** Whether exiftool finds any EXIF or GPS tag. */
export function hasMetadata(path) {
  return output('exiftool', ['-s', '-s', '-s', '-EXIF:All', '-GPS:All', path]).trim() !== '';
}

/**
 * Normalised RMS difference of two pictures. With `reference`, `b` is an input photo that
 * ImageMagick orients, turns a quarter clockwise, flattens on white, scales to `width`×`height`
 * and makes gray, as the program was asked to.
 */
export function imageDifference(a, b, { reference = false, width, height } = {}) {
  const other = reference
    ? ['(', b, '-auto-orient', '-background', 'white', '-flatten', '-rotate', '90', '-resize', `${width}x${height}!`, '-colorspace', 'Gray', ')']
    : [b];
  let text;
  try {
    text = output('convert', [a, ...other, '-compose', 'difference', '-composite', '-colorspace', 'Gray', '-format', '%[fx:sqrt(mean*mean+standard_deviation*standard_deviation)]', 'info:']);
  } catch (error) {
    throw new Error(`ImageMagick could not compare ${a} and ${b}: ${error.stderr ?? error.message}`);
  }
  return Number(text);
}

/** Unpacks a ZIP after Python's zipfile has checked every entry's CRC; returns the folder. */
export function unzipTo(zip, dir) {
  mkdirSync(dir, { recursive: true });
  execFileSync('python3', ['-c', 'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\nz.extractall(sys.argv[2])', zip, dir]);
  return dir;
}

/** Waits for a finished download in `dir` that was not in `before` and whose name `accept` takes. */
export async function waitForDownload(dir, before, accept, timeout = 60000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const found = readdirSync(dir).find((n) => !before.has(n) && !n.endsWith('.download') && accept(n) && downloadFinished(dir, n));
    if (found) return join(dir, found);
    await sleep(100);
  }
  throw new Error(`no download in ${dir} within ${timeout} ms (have ${readdirSync(dir).join(', ')})`);
}

const crop = ({ x, y, width, height }) => ['-crop', `${width}x${height}+${x}+${y}`, '+repage'];

/** Mean difference between horizontally neighbouring pixels of a region: near 0 where it is flat. */
export function neighbourDifference(path, region) {
  return Number(
    output('convert', [path, ...crop(region), '-colorspace', 'Gray', '(', '+clone', '-roll', '+1+0', ')', '-compose', 'difference', '-composite', '-format', '%[fx:mean]', 'info:']),
  );
}

/** Mean difference of two same-sized pictures inside one region. */
export function regionDifference(a, b, region) {
  return Number(output('convert', ['(', a, ...crop(region), ')', '(', b, ...crop(region), ')', '-compose', 'difference', '-composite', '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:']));
}
