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
});
afterAll(() => rmSync(dir, { recursive: true, force: true }));

const run = (command: string, args: string[]) => spawnSync(command, args, { encoding: 'utf8', maxBuffer: 64 << 20 });

describe(`a ZIP of ${COUNT} entries`, () => {
  it('marks the count in the end record and carries it in the ZIP64 end record and locator', () => {
    const script = [
      'import json, struct, sys',
      'raw = open(sys.argv[1], "rb").read()',
      'end = struct.unpack("<IHHHHIIH", raw[-22:])',
      'locator = struct.unpack("<IIQI", raw[-42:-22])',
      'record = struct.unpack("<IQHHIIQQQQ", raw[locator[2]:locator[2] + 56])',
      'print(json.dumps([end, locator, record, len(raw)]))',
    ].join('\n');
    const [end, locator, record, length] = JSON.parse(run('python3', ['-c', script, path]).stdout) as number[][];
    expect(end.slice(0, 5)).toEqual([0x06054b50, 0, 0, 0xffff, 0xffff]);
    expect([locator[0], locator[1], locator[3]]).toEqual([0x07064b50, 0, 1]);
    expect(locator[2]).toBe(Number(length) - 22 - 20 - 56);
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

  it('Python’s zipfile reads every entry in order, its bytes matching its CRC', () => {
    const script = [
      'import sys, zipfile',
      'z = zipfile.ZipFile(sys.argv[1])',
      'assert z.testzip() is None',
      'infos = z.infolist()',
      'bad = [i.filename for n, i in enumerate(infos) if i.filename != "IMG_%05d.webp" % n or z.read(i) != b"entry %d" % n]',
      'print(len(infos), len(bad))',
    ].join('\n');
    const read = run('python3', ['-c', script, path]);
    expect(read.stdout.trim(), read.stderr).toBe(`${COUNT} 0`);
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
