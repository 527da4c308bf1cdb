// Image files made by independent tools (ImageMagick, exiftool, heif-enc, Python) for the browser tests.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

/** Published chromaticities of primaries: red, green, blue and white, each as x y. */
const PRIMARIES = {
  'display-p3': '0.680 0.320 0.265 0.690 0.150 0.060 0.3127 0.3290',
  'dci-p3': '0.680 0.320 0.265 0.690 0.150 0.060 0.314 0.351',
  bt2020: '0.708 0.292 0.170 0.797 0.131 0.046 0.3127 0.3290',
  bt709: '0.640 0.330 0.300 0.600 0.150 0.060 0.3127 0.3290',
  smpte170m: '0.630 0.340 0.310 0.595 0.155 0.070 0.3127 0.3290',
};

/**
 * Writes an ICC profile of named primaries and a curve ("srgb", "smpte240m" or a gamma), built
 * from the published values by tests/browser/rgb_profile.py.
 */
export function writeRgbProfile(path, primaries, curve = 'srgb') {
  execFileSync('python3', [join(here, 'rgb_profile.py'), path, ...PRIMARIES[primaries].split(' '), curve]);
}

/** A PNG of a photo above two ramps of saturated colours, with the profile at `profile` if given. */
function saturatedPhoto(path, profile) {
  const strip = (from, to) => ['(', '-size', '24x120', `gradient:${from}-${to}`, '-rotate', '90', ')'];
  const tag = profile === undefined ? [] : ['-profile', profile];
  execFileSync('convert', ['rose:', '-resize', '120x80!', ...strip('#d02828', '#2838d0'), ...strip('#20c040', '#e0b020'), '-append', ...tag, `PNG24:${path}`]);
}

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

/**
 * A photo as phones keep it: a HEIC of saturated colours (heif-enc q90) whose 'colr' box holds a
 * Display P3 ICC profile, carried over by heif-enc from the PNG it was made from; beside it "png",
 * libheif's own decoder's PNG of it: the same pixels, with the same profile as its iCCP chunk.
 */
export function displayP3Heic() {
  return inTempDir((dir) => {
    const profile = join(dir, 'p3.icc');
    const source = join(dir, 'source.png');
    const heic = join(dir, 'photo.heic');
    const png = join(dir, 'photo.png');
    writeRgbProfile(profile, 'display-p3');
    saturatedPhoto(source, profile);
    execFileSync('heif-enc', ['-q', '90', '-o', heic, source], { stdio: 'ignore' });
    execFileSync('heif-convert', [heic, png], { stdio: 'ignore' });
    return { heic: readFileSync(heic).toString('base64'), png: readFileSync(png).toString('base64') };
  });
}

/**
 * For each case `{ nclx: [primaries, transfer], primaries, curve }` a HEIC of saturated colours
 * whose 'colr' box is of type nclx with those code points (and heif-enc's matrix, BT.601, full
 * range), and "png": libheif's own decoder's PNG of the same pixels, tagged by ImageMagick with
 * an ICC profile of the named primaries and curve, or untagged when the case names none.
 */
export function nclxHeics(cases) {
  return inTempDir((dir) => {
    const source = join(dir, 'source.png');
    const plain = join(dir, 'plain.heic');
    const frame = join(dir, 'frame.png');
    saturatedPhoto(source);
    execFileSync('heif-enc', ['-q', '90', '-o', plain, source], { stdio: 'ignore' });
    execFileSync('heif-convert', [plain, frame], { stdio: 'ignore' });
    return cases.map(({ nclx, primaries, curve }, i) => {
      const heic = join(dir, `${i}.heic`);
      const png = join(dir, `${i}.png`);
      execFileSync('python3', [join(here, 'heif_nclx.py'), plain, heic, ...nclx.map(String), '6', '1']);
      // ImageMagick would add gAMA and cHRM chunks to an untagged PNG, which the engine honours.
      if (primaries !== undefined) {
        writeRgbProfile(join(dir, `${i}.icc`), primaries, curve);
        execFileSync('convert', [frame, '-profile', join(dir, `${i}.icc`), `PNG24:${png}`]);
      }
      return { heic: readFileSync(heic).toString('base64'), png: readFileSync(primaries === undefined ? frame : png).toString('base64') };
    });
  });
}
