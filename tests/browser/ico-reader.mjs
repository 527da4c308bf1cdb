// Reads icon files with tools independent of the page: a small Python parser of the
// directory and ImageMagick for the frames.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { repoRoot } from './harness.mjs';

/** Header, directory entries and each entry's PNG header, as JSON from tests/browser/ico_directory.py. */
export const readIcoDirectory = (path) =>
  JSON.parse(execFileSync('python3', [join(repoRoot, 'tests/browser/ico_directory.py'), path], { encoding: 'utf8' }));

/** "width height" of every frame, as ImageMagick's identify reads the file. */
export const identifyFrames = (path) => execFileSync('identify', ['-format', '%w %h\n', path], { encoding: 'utf8' }).trim().split('\n');

/** One pixel of one frame as ImageMagick reads it: [r, g, b, alpha], each 0..255. */
export function magickPixel(path, frame, x, y) {
  const channel = (c) => `%[fx:int(255*${c}+.5)]`;
  const format = ['r', 'g', 'b', 'a'].map(channel).join(',');
  const text = execFileSync('convert', [`${path}[${frame}]`, '-crop', `1x1+${x}+${y}`, '-format', format, 'info:'], { encoding: 'utf8' });
  return text.split(',').map(Number);
}
