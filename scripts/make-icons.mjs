#!/usr/bin/env node
// Draws the program's icon at any size and writes the PNG files that the page and
// the shell ship. Pure arithmetic and zlib, so the bytes are the same on every machine.
import { deflateSync } from 'node:zlib';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const top = join(dirname(fileURLToPath(import.meta.url)), '..');

/** Straight RGBA pixels of the icon: a rounded square with a ring and a tail (a "Q"). */
export function drawIcon(size) {
  const pixels = new Uint8Array(size * size * 4);
  const samples = 4; // 4×4 supersampling for smooth edges
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let covered = 0;
      let ring = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const u = (px + (sx + 0.5) / samples) / size;
          const v = (py + (sy + 0.5) / samples) / size;
          if (!insideRoundedSquare(u, v, 0.06, 0.22)) continue;
          covered++;
          if (onMark(u, v)) ring++;
        }
      }
      const total = samples * samples;
      const i = (py * size + px) * 4;
      if (covered === 0) continue;
      const t = (px + py) / (2 * size);
      const base = [Math.round(59 + 40 * t), Math.round(91 - 20 * t), Math.round(219 - 30 * t)];
      const share = ring / covered;
      for (let c = 0; c < 3; c++) pixels[i + c] = Math.round(base[c] * (1 - share) + 255 * share);
      pixels[i + 3] = Math.round((255 * covered) / total);
    }
  }
  return pixels;
}

function insideRoundedSquare(u, v, inset, radius) {
  const lo = inset + radius;
  const hi = 1 - inset - radius;
  const dx = Math.max(lo - u, 0, u - hi);
  const dy = Math.max(lo - v, 0, v - hi);
  return u >= inset && u <= 1 - inset && v >= inset && v <= 1 - inset && dx * dx + dy * dy <= radius * radius;
}

function onMark(u, v) {
  const r = Math.hypot(u - 0.48, v - 0.47);
  const ringHit = r >= 0.17 && r <= 0.27;
  const along = (u - 0.55) * 0.7071 + (v - 0.55) * 0.7071;
  const across = Math.abs((u - 0.55) * 0.7071 - (v - 0.55) * 0.7071);
  const tailHit = along >= 0 && along <= 0.24 && across <= 0.05;
  return ringHit || tailHit;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

export function encodePng(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8-bit RGBA, no interlace
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) Buffer.from(rgba.subarray(y * size * 4, (y + 1) * size * 4)).copy(raw, y * (size * 4 + 1) + 1);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Unchanged files keep their time stamps, so the build does not redo what depends on them.
function write(path, bytes) {
  const target = join(top, path);
  if (existsSync(target) && readFileSync(target).equals(Buffer.from(bytes))) return;
  mkdirSync(dirname(target), { recursive: true });
  writeFileSync(target, bytes);
}

/** An ICO file holding one PNG image per size, in the given order. */
export function encodeIco(pngs) {
  const header = Buffer.alloc(6 + 16 * pngs.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2); // icon
  header.writeUInt16LE(pngs.length, 4);
  let offset = header.length;
  pngs.forEach(({ size, png }, i) => {
    const entry = 6 + 16 * i;
    header.writeUInt8(size >= 256 ? 0 : size, entry); // 256 is written as 0
    header.writeUInt8(size >= 256 ? 0 : size, entry + 1);
    header.writeUInt16LE(1, entry + 4); // planes
    header.writeUInt16LE(32, entry + 6); // bits per pixel
    header.writeUInt32LE(png.length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...pngs.map(({ png }) => png)]);
}

/** The window icon as a C++ constant: the straight RGBA pixels of the 32 × 32 image. */
function windowIconSource(rgba) {
  const rows = [];
  for (let i = 0; i < rgba.length; i += 16) rows.push('    ' + Array.from(rgba.subarray(i, i + 16)).join(', ') + ',');
  return `// Written by scripts/make-icons.mjs; do not edit.
#include "app/window_icon.hpp"

namespace velmora::app {

const std::array<std::uint8_t, windowIconBytes> defaultWindowIcon = {
${rows.join('\n')}
};

}  // namespace velmora::app
`;
}

// The executable's icon group, in the order its resources list them.
const iconGroupSizes = [32, 16, 24, 48, 64, 256];

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const png = (size) => encodePng(size, drawIcon(size));
  write('web/public/favicon.png', png(32));
  write('icons/32x32.png', png(32));
  write('icons/128x128.png', png(128));
  write('icons/128x128@2x.png', png(256));
  write('icons/icon.ico', encodeIco(iconGroupSizes.map((size) => ({ size, png: png(size) }))));
  write('src/app/window_icon_data.cpp', windowIconSource(drawIcon(32)));
}
