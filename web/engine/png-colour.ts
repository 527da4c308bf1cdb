// The PNG colour type that a picture's pixels need, found in one read of them, and each row of
// RGBA packed into that type's samples.
import { COLOUR_GREY, COLOUR_GREY_ALPHA, COLOUR_PALETTE, COLOUR_RGB, COLOUR_RGBA, type RgbaRows } from './png-chunks';

const PALETTE_MAX = 256;
/** Slots of the colour table: four per palette entry keeps its probes short. */
const TABLE_SLOTS = 1024;

/** Colours to palette indices by open addressing; a colour is an RGBA word (R in the low byte). */
interface ColourTable {
  keys: Uint32Array;
  filled: Uint8Array;
  indices: Uint8Array;
}

const slotOf = (table: ColourTable, colour: number): number => {
  let slot = Math.imul(colour, 0x9e3779b1) >>> 22;
  while (table.filled[slot] === 1 && table.keys[slot] !== colour) slot = (slot + 1) & (TABLE_SLOTS - 1);
  return slot;
};

export type ColourPlan =
  | { type: typeof COLOUR_GREY | typeof COLOUR_RGB | typeof COLOUR_GREY_ALPHA | typeof COLOUR_RGBA }
  /** `palette` holds RGBA words, those with alpha below 255 first, so tRNS stops at the last of them. */
  | { type: typeof COLOUR_PALETTE; palette: Uint32Array; table: ColourTable };

export const channelsOf = (plan: ColourPlan): number => ({ 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 })[plan.type];

/** The row's pixels as RGBA words; the rows of a band read from a canvas start on word boundaries. */
const wordsOf = (rows: RgbaRows, y: number): Uint32Array => new Uint32Array(rows.data.buffer, rows.data.byteOffset + y * rows.stride, rows.width);

export interface ColourSurvey {
  /** Looks at the next rows; true once no later pixel can change the plan (RGBA it is). */
  add(rows: RgbaRows): boolean;
  plan(): ColourPlan;
}

export function colourSurvey(): ColourSurvey {
  const table: ColourTable = { keys: new Uint32Array(TABLE_SLOTS), filled: new Uint8Array(TABLE_SLOTS), indices: new Uint8Array(TABLE_SLOTS) };
  const seen: number[] = [];
  let opaque = true;
  let grey = true;
  let settled = false;
  return {
    add(rows) {
      for (let y = 0; y < rows.height && !settled; y++) {
        const words = wordsOf(rows, y);
        // The first pixel always counts: its word cannot equal this.
        let last = words[0] ^ 1;
        for (let x = 0; x < words.length; x++) {
          const colour = words[x];
          // Runs of one colour are common in graphics and tell nothing new.
          if (colour === last) continue;
          last = colour;
          if (colour >>> 24 !== 255) opaque = false;
          if (((colour ^ (colour >>> 8)) & 0xffff) !== 0) grey = false;
          if (seen.length <= PALETTE_MAX) {
            const slot = slotOf(table, colour);
            if (table.filled[slot] === 0) {
              table.filled[slot] = 1;
              table.keys[slot] = colour;
              seen.push(colour);
            }
          } else if (!opaque && !grey) {
            settled = true;
            break;
          }
        }
      }
      return settled;
    },
    plan() {
      if (grey && opaque) return { type: COLOUR_GREY };
      if (seen.length <= PALETTE_MAX) {
        const palette = Uint32Array.from([...seen.filter((c) => c >>> 24 !== 255), ...seen.filter((c) => c >>> 24 === 255)]);
        palette.forEach((colour, index) => (table.indices[slotOf(table, colour)] = index));
        return { type: COLOUR_PALETTE, palette, table };
      }
      if (grey) return { type: COLOUR_GREY_ALPHA };
      return opaque ? { type: COLOUR_RGB } : { type: COLOUR_RGBA };
    },
  };
}

/** Row `y` of `rows` as the plan's samples, into `out`. */
export function packRow(plan: ColourPlan, rows: RgbaRows, y: number, out: Uint8Array): void {
  const words = wordsOf(rows, y);
  const n = words.length;
  switch (plan.type) {
    case COLOUR_GREY:
      for (let x = 0; x < n; x++) out[x] = words[x] & 0xff;
      return;
    case COLOUR_GREY_ALPHA:
      for (let x = 0, o = 0; x < n; x++, o += 2) {
        out[o] = words[x] & 0xff;
        out[o + 1] = words[x] >>> 24;
      }
      return;
    case COLOUR_RGB:
      for (let x = 0, o = 0; x < n; x++, o += 3) {
        const colour = words[x];
        out[o] = colour & 0xff;
        out[o + 1] = (colour >>> 8) & 0xff;
        out[o + 2] = (colour >>> 16) & 0xff;
      }
      return;
    case COLOUR_RGBA:
      out.set(rows.data.subarray(y * rows.stride, y * rows.stride + n * 4));
      return;
    case COLOUR_PALETTE: {
      const { table } = plan;
      let last = words[0] ^ 1;
      let index = 0;
      for (let x = 0; x < n; x++) {
        const colour = words[x];
        if (colour !== last) {
          last = colour;
          index = table.indices[slotOf(table, colour)];
        }
        out[x] = index;
      }
    }
  }
}

/** PLTE, and tRNS when some entry is not opaque: the chunks' data. */
export function paletteChunks(palette: Uint32Array): { plte: Uint8Array; trns?: Uint8Array } {
  const plte = new Uint8Array(palette.length * 3);
  palette.forEach((colour, i) => plte.set([colour & 0xff, (colour >>> 8) & 0xff, (colour >>> 16) & 0xff], i * 3));
  const translucent = palette.findIndex((colour) => colour >>> 24 === 255);
  const count = translucent === -1 ? palette.length : translucent;
  if (count === 0) return { plte };
  return { plte, trns: Uint8Array.from(palette.subarray(0, count), (colour) => colour >>> 24) };
}
