// PNG's row filters, and the choice per row that optimisers use: the filter whose residuals,
// read as signed bytes, have the least sum of magnitudes.

const FILTER_NONE = 0;
const FILTER_SUB = 1;
const FILTER_UP = 2;
const FILTER_AVERAGE = 3;
const FILTER_PAETH = 4;

/** |b| of a byte read as signed. */
const MAGNITUDE = Uint8Array.from({ length: 256 }, (_, b) => (b < 128 ? b : 256 - b));

function paeth(a: number, b: number, c: number): number {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/** The filter of least signed residual sum for `row` under `above` (zeros for the first row). */
function cheapestFilter(row: Uint8Array, above: Uint8Array, bpp: number): number {
  let none = 0;
  let sub = 0;
  let up = 0;
  let average = 0;
  let paethSum = 0;
  for (let i = 0; i < bpp; i++) {
    const x = row[i];
    const b = above[i];
    none += MAGNITUDE[x];
    sub += MAGNITUDE[x];
    up += MAGNITUDE[(x - b) & 0xff];
    average += MAGNITUDE[(x - (b >>> 1)) & 0xff];
    paethSum += MAGNITUDE[(x - b) & 0xff];
  }
  for (let i = bpp; i < row.length; i++) {
    const x = row[i];
    const a = row[i - bpp];
    const b = above[i];
    const c = above[i - bpp];
    none += MAGNITUDE[x];
    sub += MAGNITUDE[(x - a) & 0xff];
    up += MAGNITUDE[(x - b) & 0xff];
    average += MAGNITUDE[(x - ((a + b) >>> 1)) & 0xff];
    paethSum += MAGNITUDE[(x - paeth(a, b, c)) & 0xff];
  }
  const sums = [none, sub, up, average, paethSum];
  let best = FILTER_NONE;
  for (let f = FILTER_SUB; f <= FILTER_PAETH; f++) if (sums[f] < sums[best]) best = f;
  return best;
}

/** Writes the filter byte and `row` through `filter` into `out` at `at`. */
function writeFiltered(filter: number, row: Uint8Array, above: Uint8Array, bpp: number, out: Uint8Array, at: number): void {
  out[at] = filter;
  const o = at + 1;
  const n = row.length;
  switch (filter) {
    case FILTER_NONE:
      out.set(row, o);
      return;
    case FILTER_SUB:
      for (let i = 0; i < bpp; i++) out[o + i] = row[i];
      for (let i = bpp; i < n; i++) out[o + i] = row[i] - row[i - bpp];
      return;
    case FILTER_UP:
      for (let i = 0; i < n; i++) out[o + i] = row[i] - above[i];
      return;
    case FILTER_AVERAGE:
      for (let i = 0; i < bpp; i++) out[o + i] = row[i] - (above[i] >>> 1);
      for (let i = bpp; i < n; i++) out[o + i] = row[i] - ((row[i - bpp] + above[i]) >>> 1);
      return;
    default:
      for (let i = 0; i < bpp; i++) out[o + i] = row[i] - above[i];
      for (let i = bpp; i < n; i++) out[o + i] = row[i] - paeth(row[i - bpp], above[i], above[i - bpp]);
  }
}

/** `row` filtered into `out` at `at`, led by its filter byte: the cheapest filter, or None when told. */
export function filterRow(row: Uint8Array, above: Uint8Array, bpp: number, out: Uint8Array, at: number, adaptive: boolean): void {
  writeFiltered(adaptive ? cheapestFilter(row, above, bpp) : FILTER_NONE, row, above, bpp, out, at);
}
