import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { withStaleFile } from '../stale-file.mjs';
import { downloadsDuring } from './downloads.mjs';

let harness;
before(async () => {
  harness = await openHarness();
  await harness.page.evaluate(async () => (await import('/tests/browser/bridge/object-url-log.ts')).watchObjectUrls());
});
after(() => harness.close());

/** Runs `body(modules, arg)` in the page with the bridge modules, page tools and object-URL log at hand. */
function inPage(body, arg) {
  return harness.page.evaluate(
    async ({ body, arg }) => {
      const modules = {
        download: await import('/web/bridge/download.ts'),
        ico: await import('/web/bridge/ico-download.ts'),
        clipboard: await import('/web/bridge/clipboard.ts'),
        zip: await import('/web/bridge/results-zip.ts'),
        dataUrl: await import('/web/bridge/data-url.ts'),
        tools: await import('/tests/browser/page-tools.ts'),
        log: await import('/tests/browser/bridge/object-url-log.ts'),
        samples: await import('/tests/browser/bridge/sample-results.ts'),
      };
      return new Function('modules', 'arg', `return (${body})(modules, arg)`)(modules, arg);
    },
    { body: body.toString(), arg },
  );
}

describe('downloadBlob', () => {
  it('downloads the bytes under the given name and revokes its object URL 1000 ms later', async () => {
    const { value, files } = await downloadsDuring(harness.page, 1, () =>
      inPage(async ({ download, log }) => {
        const blob = new Blob([new Uint8Array([0, 1, 2, 250, 255])], { type: 'application/octet-stream' });
        const before = log.objectUrls().length;
        download.downloadBlob(blob, '结果 final.bin');
        const made = log.objectUrls().slice(before);
        const [record] = made;
        const readableAtOnce = (await (await fetch(record.url)).arrayBuffer()).byteLength;
        const revokedAtOnce = record.revokedAt !== undefined;
        await log.whenRevoked(record.url);
        const revoked = log.objectUrls().find((r) => r.url === record.url);
        return { made: made.length, type: record.type, readableAtOnce, revokedAtOnce, lived: revoked.revokedAt - revoked.createdAt, links: document.querySelectorAll('a').length };
      }),
    );
    assert.deepEqual(files.map((f) => [f.name, [...f.bytes]]), [['结果 final.bin', [0, 1, 2, 250, 255]]]);
    assert.equal(value.made, 1);
    assert.equal(value.type, 'application/octet-stream');
    assert.equal(value.readableAtOnce, 5);
    assert.equal(value.revokedAtOnce, false);
    // Timers never fire early; the small margin covers the coarsened clock.
    assert.ok(value.lived >= 995, `revoked after ${value.lived} ms`);
    assert.equal(value.links, 0, 'the link is never added to the page');
  });
});

describe('downloadIco', () => {
  const icoBytes = execFileSync('convert', ['-size', '16x16', 'xc:#3366cc', 'ico:-']);

  it('downloads the icon under the result name with .ico', async () => {
    const { value, files } = await downloadsDuring(harness.page, 1, () =>
      inPage(async (m, ico) => {
        const result = await m.samples.webpResult();
        const blob = m.tools.fileFromBase64(ico, 'x.ico', 'image/x-icon');
        const before = m.log.objectUrls().length;
        m.ico.downloadIco({ ...result, ico: blob });
        return { name: result.name, type: m.log.objectUrls()[before].type };
      }, icoBytes.toString('base64')),
    );
    assert.equal(value.name, '照片.webp');
    assert.equal(files[0].name, '照片.ico');
    assert.equal(value.type, 'image/x-icon');
    assert.deepEqual(files[0].bytes, icoBytes);
  });

  it('does nothing for a result without an icon', async () => {
    const made = await inPage(async (m) => {
      const result = await m.samples.webpResult();
      const before = m.log.objectUrls().length;
      m.ico.downloadIco(result);
      return m.log.objectUrls().length - before;
    });
    assert.equal(made, 0);
  });
});

describe('copyBase64 and blobToDataUrl', () => {
  it('reads a WebP result as a data URL naming image/webp with all its bytes', async () => {
    const out = await inPage(async (m) => {
      const result = await m.samples.webpResult();
      const expected = await m.samples.dataUrlOf(result.blob);
      const url = await m.dataUrl.blobToDataUrl(result.blob);
      return { url, expected, kind: await m.tools.sniff(result.blob) };
    });
    assert.equal(out.kind, 'webp');
    assert.match(out.url, /^data:image\/webp;base64,[A-Za-z0-9+/]+={0,2}$/);
    assert.equal(out.url, out.expected);
  });

  it('copies the whole data URL to the clipboard when it is granted', async () => {
    await harness.page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: harness.origin });
    try {
      const out = await inPage(async (m) => {
        const result = await m.samples.webpResult();
        const expected = await m.samples.dataUrlOf(result.blob);
        const before = m.log.objectUrls().length;
        const outcome = await m.clipboard.copyBase64(result.blob);
        return { outcome, expected, pasted: await navigator.clipboard.readText(), downloads: m.log.objectUrls().length - before };
      });
      assert.equal(out.outcome, 'copied');
      assert.equal(out.pasted, out.expected);
      assert.equal(out.downloads, 0);
    } finally {
      await harness.page.context().clearPermissions();
    }
  });

  const refusals = [
    [
      'the clipboard permission is denied',
      async (cdp) => cdp.send('Browser.setPermission', { permission: { name: 'clipboard-write' }, setting: 'denied', origin: harness.origin }),
      async (cdp) => cdp.send('Browser.resetPermissions', {}),
    ],
    [
      'the page has no clipboard at all',
      () => harness.page.evaluate(() => Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true })),
      () => harness.page.evaluate(() => delete navigator.clipboard),
    ],
  ];
  for (const [title, refuse, restore] of refusals) {
    it(`downloads a text file of exactly the data URL when ${title}`, async () => {
      const cdp = await harness.page.context().newCDPSession(harness.page);
      await refuse(cdp);
      try {
        const { value, files } = await downloadsDuring(harness.page, 1, () =>
          inPage(async (m) => {
            const result = await m.samples.webpResult();
            const expected = await m.samples.dataUrlOf(result.blob);
            const before = m.log.objectUrls().length;
            const from = Date.now();
            const outcome = await m.clipboard.copyBase64(result.blob);
            return { outcome, expected, from, to: Date.now(), type: m.log.objectUrls()[before].type };
          }),
        );
        assert.equal(value.outcome, 'downloaded');
        assert.equal(value.type, 'text/plain');
        const [file] = files;
        const stamp = Number(/^base64-(\d+)\.txt$/.exec(file.name)?.[1]);
        assert.ok(stamp >= value.from && stamp <= value.to, `${file.name} named in [${value.from}, ${value.to}]`);
        assert.equal(file.bytes.toString('latin1'), value.expected, 'exactly the data URL, no line end');
      } finally {
        await restore(cdp);
        await cdp.detach();
      }
    });
  }

  it('a blob that can no longer be read fails the copy with 读取数据失败 and the ZIP download, and nothing is downloaded', async () => {
    await withStaleFile(harness.page, 'gone.png', async () => {
      const out = await inPage(async (m) => {
        const input = document.getElementById('chooser');
        const file = input.files[0];
        input.remove();
        const before = m.log.objectUrls().length;
        const good = await m.samples.webpResult();
        const failures = [];
        for (const run of [
          () => m.dataUrl.blobToDataUrl(file),
          () => m.clipboard.copyBase64(file),
          () => m.zip.downloadResultsZip([good, { ...good, name: 'gone.webp', blob: file }]),
        ]) {
          failures.push(await run().then((v) => `resolved ${v}`, (e) => e.message));
        }
        return { failures, downloads: m.log.objectUrls().length - before };
      });
      assert.deepEqual(out.failures.slice(0, 2), ['读取数据失败', '读取数据失败']);
      assert.doesNotMatch(out.failures[2], /^resolved/);
      assert.equal(out.downloads, 0);
    });
  });
});
