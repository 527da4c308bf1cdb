// More entries than the end record's 16-bit counts hold, written to disk and read back by three
// independent readers: Python's zipfile, Info-ZIP's unzip and 7-Zip.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { zipBlob } from '../../../web/bridge/zip-writer';

const COUNT = 70_000;
const nameOf = (i: number) => `IMG_${String(i).padStart(5, '0')}.webp`;
const bytesOf = (i: number) => `entry ${i}`;

let dir: string;
let path: string;

beforeAll(async () => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-zip-many-'));
  path = join(dir, 'many.zip');
  const entries = Array.from({ length: COUNT }, (_, i) => ({ name: nameOf(i), bytes: new Blob([bytesOf(i)]) }));
  writeFileSync(path, new Uint8Array(await (await zipBlob(entries, 'application/zip')).arrayBuffer()));
}, 60_000);
afterAll(() => rmSync(dir, { recursive: true, force: true }));

const run = (command: string, args: string[]) => spawnSync(command, args, { encoding: 'utf8', maxBuffer: 64 << 20 });

describe(`a ZIP of ${COUNT} entries`, () => {
  // Python's view in one run: the raw end records, then what zipfile reads.
  const script = [
    'import json, struct, sys, zipfile',
    'raw = open(sys.argv[1], "rb").read()',
    'end = struct.unpack("<IHHHHIIH", raw[-22:])',
    'locator = struct.unpack("<IIQI", raw[-42:-22])',
    'record = struct.unpack("<IQHHIIQQQQ", raw[locator[2]:locator[2] + 56])',
    'z = zipfile.ZipFile(sys.argv[1])',
    'infos = z.infolist()',
    'names = [i.filename for i in infos]',
    'picked = [0, len(infos) // 2, len(infos) - 1]',
    'print(json.dumps({"end": end, "locator": locator, "record": record, "length": len(raw), "firstBad": z.testzip(), "names": names,',
    '  "picked": [[n, z.read(infos[n]).decode()] for n in picked]}))',
  ].join('\n');
  let python: { end: number[]; locator: number[]; record: number[]; length: number; firstBad: string | null; names: string[]; picked: [number, string][] };
  beforeAll(() => {
    const read = run('python3', ['-c', script, path]);
    expect(read.status, read.stderr).toBe(0);
    python = JSON.parse(read.stdout);
  });

  it('marks the count in the end record and carries it in the ZIP64 end record and locator', () => {
    const { end, locator, record, length } = python;
    expect(end.slice(0, 5)).toEqual([0x06054b50, 0, 0, 0xffff, 0xffff]);
    expect([locator[0], locator[1], locator[3]]).toEqual([0x07064b50, 0, 1]);
    expect(locator[2]).toBe(length - 22 - 20 - 56);
    expect(record.slice(0, 8)).toEqual([0x06064b50, 44, 0x032d, 45, 0, 0, COUNT, COUNT]);
    expect(record[9] + record[8]).toBe(locator[2]);
    // The directory's size and offset still fit, so the end record keeps them.
    expect([end[5], end[6]]).toEqual([record[8], record[9]]);
  });

  it('takes 92 bytes an entry beside twice its name and its bytes, and 98 for the end', () => {
    let expected = 56 + 20 + 22;
    for (let i = 0; i < COUNT; i++) expected += 30 + 16 + 46 + 2 * nameOf(i).length + bytesOf(i).length;
    expect(statSync(path).size).toBe(expected);
  });

  it('Python’s zipfile lists every entry in order, each matching its CRC', () => {
    expect(python.firstBad).toBeNull();
    expect(python.names.length).toBe(COUNT);
    expect(python.names.filter((name, i) => name !== nameOf(i))).toEqual([]);
    expect(python.picked).toEqual(python.picked.map(([n]) => [n, bytesOf(n)]));
  });

  it('unzip -t finds no errors', () => {
    const tested = run('unzip', ['-tq', path]);
    expect(tested.status, tested.stdout + tested.stderr).toBe(0);
    expect(tested.stdout).toMatch(/No errors detected in compressed data/);
  });

  it('7-Zip tests every entry', () => {
    const tested = run('7zz', ['t', path]);
    expect(tested.status, tested.stdout + tested.stderr).toBe(0);
    expect(tested.stdout).toMatch(/Everything is Ok/);
    expect(tested.stdout).toMatch(new RegExp(`Files: ${COUNT}\\b`));
  });
});
