// The built page with the workbench mounted, and real image files on disk for its chooser and drops.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { openBuiltPage } from '../built-page.mjs';
import { attachFakeShell } from '../bridge/fake-shell.mjs';
import { bundleForPage } from '../../e2e/native.mjs';
import { repoRoot } from '../harness.mjs';

/** The built page; with `native`, the fake shell bridge is installed before the page's script runs. */
export async function openWorkbench({ native = false } = {}) {
  const built = await openBuiltPage();
  let shell = null;
  if (native) {
    shell = await attachFakeShell(built.page);
    const bridge = await bundleForPage('tests/browser/bridge/fake-bridge.ts', 'fakeBridge');
    await built.page.addInitScript({ content: `${bridge}\nfakeBridge.installFakeBridge();` });
  }
  // Each test starts from a fresh page in Chinese, the default language.
  const reset = async () => {
    await built.page.evaluate(() => localStorage.clear());
    await built.page.reload();
    await built.page.waitForSelector('.dropzone');
  };
  await reset();
  return { ...built, shell, reset };
}

/** A folder under build/ (untracked) holding image files made by ImageMagick, and other files (text or bytes). */
export function makeFiles(files) {
  const base = join(repoRoot, 'build', 'test-files');
  mkdirSync(base, { recursive: true });
  const dir = mkdtempSync(join(base, 'rail-'));
  for (const [name, spec] of Object.entries(files)) {
    const path = join(dir, name);
    mkdirSync(join(path, '..'), { recursive: true });
    if (typeof spec === 'string' || Buffer.isBuffer(spec)) writeFileSync(path, spec);
    else if (spec.halves) {
      // Two flat halves, top and bottom, so a picture and its orientation read back plainly.
      const half = `${spec.width}x${spec.height / 2}`;
      execFileSync('convert', ['-size', half, `xc:${spec.halves[0]}`, '-size', half, `xc:${spec.halves[1]}`, '-append', `${spec.format ?? 'jpg'}:${path}`]);
    } else execFileSync('convert', ['-size', `${spec.width}x${spec.height}`, `gradient:${spec.from ?? '#ff0000'}-${spec.to ?? '#0000ff'}`, `${spec.format ?? 'jpg'}:${path}`]);
  }
  return { dir, path: (name) => join(dir, name), bytes: (name) => readFileSync(join(dir, name)) };
}

/** What the file list shows: per item its name, size text, badge, selection, remove button and thumbnail kind. */
export function listedFiles(page) {
  return page.$$eval('.file-list > li', (items) =>
    items.map((li) => ({
      name: li.querySelector('.file-name')?.textContent,
      size: li.querySelector('.file-meta')?.textContent,
      badge: li.querySelector('.file-badge')?.textContent ?? '',
      selected: li.classList.contains('selected'),
      removable: li.querySelector('button.icon') !== null,
      thumb: li.querySelector('.file-thumb')?.tagName.toLowerCase(),
    })),
  );
}

/**
 * The rail's items lying wholly in its visible part: each one's position, whether its thumbnail
 * shows a decoded picture, and its size text. Works on the built page and on the program's page.
 */
export function railItemsInView(page) {
  return page.$$eval('.file-list > li', (items) => {
    const body = document.querySelector('[data-pane="rail"] .pane-body').getBoundingClientRect();
    return items.flatMap((li, position) => {
      const box = li.getBoundingClientRect();
      const seen = box.top >= Math.max(0, body.top) && box.bottom <= Math.min(innerHeight, body.bottom);
      const thumb = li.querySelector('.file-thumb');
      const picture = thumb.tagName === 'IMG' && thumb.complete && thumb.naturalWidth > 0;
      return seen ? [{ position, picture, size: li.querySelector('.file-meta').textContent }] : [];
    });
  });
}

/** Scrolls the rail to its end with the mouse wheel over its list, as a person does. */
export async function wheelRailToEnd(page) {
  const [x, y] = await page.$eval('.file-list', (list) => {
    const box = list.getBoundingClientRect();
    return [Math.round(box.x + box.width / 2), Math.round(Math.max(box.y, 0) + 60)];
  });
  await page.mouse.move(x, y);
  const atEnd = () =>
    page.evaluate(() => {
      const body = document.querySelector('[data-pane="rail"] .pane-body');
      return body.scrollTop >= body.scrollHeight - body.clientHeight - 2;
    });
  for (let turn = 0; turn < 300 && !(await atEnd()); turn++) {
    await page.mouse.wheel(0, 200);
    await new Promise((resolve) => setTimeout(resolve, 30));
  }
}

/** Drops files on the drop zone as the web view delivers a drop: dragenter, dragover, drop with a DataTransfer. */
export async function dropFiles(page, files) {
  const payload = files.map(({ name, type, bytes }) => ({ name, type, base64: Buffer.from(bytes).toString('base64') }));
  return page.evaluate(async (payload) => {
    const zone = document.querySelector('.dropzone');
    const transfer = new DataTransfer();
    for (const { name, type, base64 } of payload) {
      transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type }));
    }
    const fire = (type) => {
      const event = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer });
      zone.dispatchEvent(event);
      return event.defaultPrevented;
    };
    // A drag's state reaches the zone's classes within a few frames.
    const settled = async (over) => {
      for (let frame = 0; frame < 30 && zone.classList.contains('over') !== over; frame++) await new Promise(requestAnimationFrame);
      return zone.classList.contains('over');
    };
    fire('dragenter');
    const overAllowed = fire('dragover');
    const overClass = await settled(true);
    const dropCancelled = fire('drop');
    return { overAllowed, overClass, dropCancelled, overAfter: await settled(false) };
  }, payload);
}

/** What the page shows now, read back from a screenshot by ImageMagick: `at(x, y)` is [r, g, b] at a CSS pixel. */
export async function screenPixels(page) {
  const png = await page.screenshot();
  const width = png.readUInt32BE(16);
  const scale = width / (await page.evaluate(() => innerWidth));
  const rgb = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'], { input: png, maxBuffer: 1 << 28 });
  return {
    at: (x, y) => {
      const offset = (Math.round(y * scale) * width + Math.round(x * scale)) * 3;
      return [rgb[offset], rgb[offset + 1], rgb[offset + 2]];
    },
  };
}
