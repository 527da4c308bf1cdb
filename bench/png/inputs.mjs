// The PNG bench's inputs, made once by ImageMagick under build/bench/png/ and kept: photo-like
// frames and graphics (text, a drawing, a chart, a screenshot, an icon on transparency), each an 8-bit PNG written at zlib
// level 6 with the adaptive filter (ImageMagick's quality 65) and no colour chunks, so that every
// side reads the same pixels.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from '../../tests/browser/harness.mjs';

export const workDir = join(repoRoot, 'build', 'bench', 'png');
const SIZE = '2000x1500';
const FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

const lines = (count, width) => Array.from({ length: count }, (_, i) => `Row ${i + 1}: the quick brown fox jumps over the lazy dog ${'0123456789'.slice(0, (i % 10) + 1)}`.slice(0, width));

/** Each input's ImageMagick arguments before the output; the output options are the same for all. */
const recipes = {
  photos: {
    'plasma-1': ['-seed', '1', '-size', SIZE, 'plasma:fractal'],
    'plasma-2-noise': ['-seed', '2', '-size', SIZE, 'plasma:fractal', '-attenuate', '0.4', '+noise', 'Gaussian'],
    'plasma-3-soft': ['-seed', '3', '-size', SIZE, 'plasma:fractal', '-blur', '0x3'],
    'rose-scaled': ['rose:', '-filter', 'Lanczos', '-resize', `${SIZE}!`, '-attenuate', '0.2', '+noise', 'Gaussian'],
    'sky-gradient': ['-size', SIZE, 'gradient:#2a5fa8-#f2d7a0', '(', '-seed', '5', '-size', SIZE, 'plasma:fractal', '-blur', '0x8', ')', '-compose', 'soft-light', '-composite', '-attenuate', '0.15', '+noise', 'Gaussian'],
    'plasma-6': ['-seed', '6', '-size', SIZE, 'plasma:fractal', '-blur', '0x1'],
  },
  graphics: {
    text: ['-size', '1600x1000', 'xc:white', '-font', FONT, '-pointsize', '17', '-fill', '#222', '-annotate', '+20+30', lines(45, 90).join('\n')],
    logo: ['logo:', '-filter', 'Point', '-resize', '200%'],
    drawing: ['-size', '1800x1200', 'xc:#f4f1ea', '-fill', '#1d6fd1', '-draw', 'rectangle 100,100 900,700', '-fill', '#f2c230', '-draw', 'circle 1200,600 1200,250', '-fill', '#c0392b', '-draw', 'polygon 300,1100 800,800 1500,1150', '-stroke', '#333', '-strokewidth', '6', '-draw', 'line 0,0 1800,1200'],
    chart: ['-size', '1600x900', 'xc:white', '-stroke', '#ccc', '-draw', Array.from({ length: 9 }, (_, i) => `line 80,${100 * i + 50} 1560,${100 * i + 50}`).join(' '), '-stroke', '#d14', '-strokewidth', '3', '-fill', 'none', '-draw', `polyline ${Array.from({ length: 60 }, (_, i) => `${80 + i * 25},${450 + Math.round(300 * Math.sin(i / 5))}`).join(' ')}`, '-font', FONT, '-pointsize', '22', '-fill', '#333', '-stroke', 'none', '-annotate', '+90+40', 'Batch throughput, images per second'],
    screenshot: ['-size', '1920x1080', 'gradient:#e8eef6-#c9d6e8', '-fill', '#ffffff', '-draw', 'roundrectangle 60,60 1860,1020 18,18', '-fill', '#2f6fde', '-draw', 'rectangle 60,60 1860,130', '-font', FONT, '-pointsize', '20', '-fill', '#1b1b1b', '-annotate', '+100+200', lines(30, 100).join('\n'), '-fill', '#ffffff', '-annotate', '+90+105', 'Velmora — batch'],
    'icon-transparent': ['logo:', '-fuzz', '8%', '-transparent', 'white', '-resize', '150%'],
    'pattern-tiles': ['-size', '1600x1200', 'pattern:checkerboard', '-fill', '#3a7', '-opaque', 'black', '(', '-size', '1600x1200', 'gradient:', ')', '-compose', 'multiply', '-composite'],
  },
};

/** Paths of the inputs of one kind ("photos" or "graphics"), made where missing. */
export function makeInputs(kind) {
  const dir = join(workDir, kind);
  mkdirSync(dir, { recursive: true });
  return Object.entries(recipes[kind]).map(([name, args]) => {
    const path = join(dir, `${name}.png`);
    const alpha = name.includes('transparent') ? [] : ['-alpha', 'off'];
    if (!existsSync(path)) execFileSync('convert', [...args, ...alpha, '-depth', '8', '-strip', '-define', 'png:exclude-chunks=gAMA,cHRM,sRGB,bKGD,tIME,tEXt,zTXt,iCCP', '-quality', '65', path]);
    return path;
  });
}
