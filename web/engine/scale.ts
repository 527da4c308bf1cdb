import { createSurface, getContext2D, releaseSurface, type ImageSource, type Surface } from './surface';

function draw(source: ImageSource, target: Surface, quality: ImageSmoothingQuality, alpha = 1, operation: GlobalCompositeOperation = 'source-over'): void {
  const context = getContext2D(target);
  context.save();
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = quality;
  context.globalAlpha = alpha;
  context.globalCompositeOperation = operation;
  context.drawImage(source, 0, 0, target.width, target.height);
  context.restore();
}

// A halving per axis while that axis shrinks by 2^1.5 or more, so the last step spans under 1.5 levels.
const HALVE_FROM = 2 ** 1.5;

/**
 * Whether this engine's "high" filter aliases on a downscale: 1-pixel stripes shrunk to a third
 * come out grey from a prefiltered filter, and as stripes from a cubic that reads the full-size
 * source at single points. Probed once per thread, on first use.
 */
let highAliases: boolean | undefined;

function probeHighAliases(): boolean {
  const stripes = createSurface(96, 96);
  const context = getContext2D(stripes);
  for (let x = 0; x < 96; x += 2) context.fillRect(x, 0, 1, 96);
  const shrunk = createSurface(32, 32);
  draw(stripes, shrunk, 'high');
  const alpha = getContext2D(shrunk)
    .getImageData(0, 16, 32, 1)
    .data.filter((_, i) => i % 4 === 3);
  return Math.max(...alpha) - Math.min(...alpha) > 64;
}

/**
 * A new surface holding the whole source stretched to width × height, smoothed at high quality.
 *
 * Newer engines' "high" blends the two nearest mip levels: it is used as it is there. The
 * desktop engine's "high" is a cubic over the full-size source with no prefilter: about five
 * times slower than its other draws and the most aliased of them on a downscale. There a
 * downscale blends two mip levels itself: halvings by box average ("medium" at 1/2 reads mip
 * level 1) until under 1.5 levels remain, then a bilinear draw of that ("low") and of its next
 * mip level ("medium"), mixed by the remaining fraction of a level. On text, texture and moiré it
 * lands far closer to a Lanczos-3 reference than "high", in a fifth of the time (bench/resize).
 * Enlargements keep "high". The result's context is left at "high", so later draws on it (a logo
 * watermark) scale with quality "high".
 */
export function scaledCopy(source: ImageSource, width: number, height: number): Surface {
  const surface = createSurface(width, height);
  let from: ImageSource = source;
  const ratio = () => Math.max(from.width / width, from.height / height);
  highAliases ??= probeHighAliases();
  if (ratio() <= 1 || !highAliases) {
    draw(source, surface, 'high');
  } else {
    while (from.width / width >= HALVE_FROM || from.height / height >= HALVE_FROM) {
      const half = createSurface(
        from.width / width >= HALVE_FROM ? Math.ceil(from.width / 2) : from.width,
        from.height / height >= HALVE_FROM ? Math.ceil(from.height / 2) : from.height,
      );
      draw(from, half, 'medium');
      // A step drawn into the next is given back now, not at a later collection.
      if (from !== source) releaseSurface(from as Surface);
      from = half;
    }
    // Mip level λ − 0.5 between 0 and 1: the two nearest levels, in premultiplied sums ("lighter"),
    // so transparent edges mix as exactly as opaque ones.
    const mix = Math.min(1, Math.max(0, Math.log2(ratio()) - 0.5));
    draw(from, surface, 'low', 1 - mix);
    if (mix > 0) draw(from, surface, 'medium', mix, 'lighter');
    if (from !== source) releaseSurface(from as Surface);
  }
  getContext2D(surface).imageSmoothingQuality = 'high';
  return surface;
}
