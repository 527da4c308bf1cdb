import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openHarness, repoRoot } from '../harness.mjs';
import { downloadsDuring } from './downloads.mjs';

let harness;
let dir;
let archive; // { file, results, from, to, type, localFrom, localTo }
let report;

before(async () => {
  harness = await openHarness();
  dir = mkdtempSync(join(tmpdir(), 'velmora-zip-'));
  const { value, files } = await downloadsDuring(harness.page, 1, () =>
    harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { downloadResultsZip } = await import('/web/bridge/results-zip.ts');
      const { makePng, base64Of } = await import('/tests/browser/page-tools.ts');
      const log = await import('/tests/browser/bridge/object-url-log.ts');
      log.watchObjectUrls();
      const inputs = [
        ['照片 夏天.png', 'image/webp', (x, y) => [x * 7, y * 9, 200, 255]],
        ['holiday.png', 'image/jpeg', (x, y) => [250, x * 5, y * 5, 255]],
        ['holiday.bmp', 'image/jpeg', (x, y) => [x * 3, 40, y * 8, 255]],
        ['diagram.png', 'image/png', (x, y) => [(x * y) % 256, 0, 90, (x * 11) % 256]],
      ];
      const results = [];
      for (const [name, format, paint] of inputs) {
        results.push(await processFile(await makePng(name, 30, 20, paint), { output: { format, quality: 0.9 } }));
      }
      const local = () => {
        const d = new Date();
        return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
      };
      const before = log.objectUrls().length;
      const from = Date.now();
      const localFrom = local();
      // The result's icon must stay out of the archive.
      results[3] = { ...results[3], ico: new Blob(['not in the archive'], { type: 'image/x-icon' }) };
      await downloadResultsZip(results);
      const to = Date.now();
      return {
        results: await Promise.all(results.map(async (r) => ({ name: r.name, base64: await base64Of(r.blob) }))),
        from,
        to,
        localFrom,
        localTo: local(),
        type: log.objectUrls()[before].type,
      };
    }),
  );
  archive = { ...value, file: files[0] };
  const path = join(dir, 'archive.zip');
  writeFileSync(path, archive.file.bytes);
  archive.path = path;
  report = JSON.parse(execFileSync('python3', [join(repoRoot, 'tests/browser/bridge/zip-report.py'), path], { encoding: 'utf8' }));
});
after(async () => {
  await harness.close();
  rmSync(dir, { recursive: true, force: true });
});

describe('downloadResultsZip of real results', () => {
  it('downloads one application/zip blob named quorvane-<epoch ms>.zip', () => {
    const stamp = Number(/^quorvane-(\d+)\.zip$/.exec(archive.file.name)?.[1]);
    assert.ok(stamp >= archive.from && stamp <= archive.to, `${archive.file.name} named in [${archive.from}, ${archive.to}]`);
    assert.equal(archive.type, 'application/zip');
  });

  it('has the results in order, the duplicate name twice, each byte for byte with a matching CRC (Python zipfile)', () => {
    assert.equal(report.firstBad, null);
    assert.deepEqual(
      report.entries.map((e) => e.name),
      ['照片 夏天.webp', 'holiday.jpg', 'holiday.jpg', 'diagram.png'],
    );
    report.entries.forEach((entry, i) => {
      assert.equal(entry.data, archive.results[i].base64, entry.name);
      assert.equal(Buffer.from(entry.rawName, 'base64').toString('utf8'), archive.results[i].name, 'names stored as UTF-8');
    });
    assert.notEqual(report.entries[1].data, report.entries[2].data);
  });

  it('passes unzip -t and zipinfo lists the entries stored, in order', () => {
    const env = { ...process.env, LC_ALL: 'C.UTF-8' };
    const tested = execFileSync('unzip', ['-t', archive.path], { encoding: 'utf8', env });
    assert.match(tested, /No errors detected/);
    const listing = execFileSync('zipinfo', [archive.path], { encoding: 'utf8', env }).split('\n');
    const rows = listing.filter((line) => line.startsWith('-rw-rw-r--'));
    assert.equal(rows.length, 4, listing.join('\n'));
    rows.forEach((row, i) => {
      assert.match(row, /\bunx\b/);
      assert.match(row, /\bstor\b/);
      assert.ok(row.endsWith(` ${archive.results[i].name}`), row);
    });
  });

  it('writes every field as laid out: local headers, descriptors, central records and end record', () => {
    const names = archive.results.map((r) => Buffer.byteLength(r.name));
    const sizes = archive.results.map((r) => Buffer.from(r.base64, 'base64').length);
    let offset = 0;
    let total = 0;
    report.entries.forEach((entry, i) => {
      assert.equal(entry.offset, offset);
      assert.equal(entry.flags, 0x0808);
      assert.equal(entry.createSystem, 3);
      assert.equal(entry.createVersion, 45);
      assert.equal(entry.extractVersion, 45);
      assert.equal(entry.method, 0);
      assert.equal(entry.externalAttr, 0x81b40000);
      assert.deepEqual([entry.size, entry.compressedSize], [sizes[i], sizes[i]]);
      assert.equal(entry.extra, '');
      assert.equal(entry.comment, '');
      const [signature, version, flags, method, , , crc, compressed, size, nameLength, extraLength] = entry.local;
      assert.deepEqual([signature, version, flags, method, crc, compressed, size, nameLength, extraLength], [0x04034b50, 45, 0x0808, 0, 0, 0, 0, names[i], 0]);
      assert.deepEqual(entry.descriptor, [0x08074b50, entry.crc, sizes[i], sizes[i]]);
      offset += 30 + names[i] + sizes[i] + 16;
      total += 30 + 16 + 46 + 2 * names[i] + sizes[i];
    });
    assert.equal(report.length, total + 22);
    const directorySize = names.reduce((sum, n) => sum + 46 + n, 0);
    assert.deepEqual(report.end, [0x06054b50, 0, 0, 4, 4, directorySize, offset, 0]);
  });

  it('stamps each entry with the local time of writing, to two seconds', () => {
    const toSeconds = ([y, mo, d, h, mi, s]) => Date.UTC(y, mo - 1, d, h, mi, s) / 1000;
    const from = toSeconds(archive.localFrom) - 1;
    const to = toSeconds(archive.localTo);
    for (const entry of report.entries) {
      const at = toSeconds(entry.dateTime);
      assert.ok(at >= from && at <= to, `${entry.dateTime} within ${archive.localFrom} … ${archive.localTo}`);
    }
  });
});
