// The workbench in the real program's window: at its starting size a long queue dropped on
// it scrolls inside the rail while the canvas stays in view; at its minimum size every
// pane's head shows and the sidebar scrolls to its run button; screenshots of the three
// layouts, in both languages, go to build/test-output/layout/ for the eye.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, launch, repoRoot } from './shell.mjs';

const outDir = join(repoRoot, 'build', 'test-output', 'layout');
const sizes = [
  [1400, 900],
  [1180, 800],
  [820, 900],
];

let home;
let app;
let page;
let files;
let broken;
let queue;
before(async () => {
  home = freshHome();
  mkdirSync(outDir, { recursive: true });
  files = [
    ['harbour-at-dawn-with-a-rather-long-file-name-2026.jpg', ['-size', '1600x1000', 'gradient:#fbbf24-#1e3a8a', '-quality', '92']],
    ['portrait.png', ['-size', '600x900', 'radial-gradient:#f472b6-#312e81']],
    ['plain-grid.webp', ['-size', '800x800', 'pattern:checkerboard', '-scale', '800x800', '-fill', '#0ea5e9', '-colorize', '40']],
  ].map(([name, args]) => {
    const path = join(home.home, name);
    execFileSync('convert', [...args, path]);
    return path;
  });
  broken = join(home.home, 'scan-0042-unreadable.png');
  writeFileSync(broken, 'not an image at all');
  // A holiday's worth of photos: copies of the three under names of their own.
  queue = Array.from({ length: 60 }, (_, i) => {
    const path = join(home.home, `holiday-${String(i + 1).padStart(2, '0')}${files[i % 3].slice(files[i % 3].lastIndexOf('.'))}`);
    copyFileSync(files[i % 3], path);
    return path;
  });
  app = await launch(home);
  page = app.page;
  await until(() => document.querySelector('[data-pane="sidebar"]'));
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

// Playwright's own waiting and clicking rely on page features newer than the program's
// engine, so the test waits with plain functions and clicks with the mouse.
const until = (check, arg, timeout = 30000) => page.waitForFunction(check, arg, { polling: 100, timeout });

/** A real click in the middle of the element, scrolled into view first. */
async function clickOn(selector) {
  const [x, y] = await page.$eval(selector, (element) => {
    element.scrollIntoView({ block: 'nearest' });
    const r = element.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.mouse.click(x, y);
}

/** Resizes the window itself and waits until the page has the new size. */
async function resize(width, height) {
  execFileSync('xdotool', ['windowsize', '--sync', app.windowId, String(width), String(height)]);
  await until(([w, h]) => innerWidth === w && innerHeight === h, [width, height]);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function shoot(name) {
  for (const [width, height] of sizes) {
    await resize(width, height);
    await page.evaluate(() => scrollTo(0, 0));
    await sleep(300);
    writeFileSync(join(outDir, `${width}x${height}-${name}.png`), await page.screenshot({ fullPage: true }));
  }
}

const inView = (selector) =>
  page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth && (hit === element || element.contains(hit));
  });

const runButton = '[data-pane="sidebar"] .pane-foot .primary';

/** Window-relative boxes of the rail and canvas panes, how far the rail's list scrolls, and the page's own scroll. */
const panes = () =>
  page.evaluate(() => {
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { top: r.top, bottom: r.bottom };
    };
    const body = document.querySelector('[data-pane="rail"] .pane-body');
    return {
      rail: box('[data-pane="rail"]'),
      canvas: box('[data-pane="canvas"]'),
      windowHeight: innerHeight,
      pageScroll: scrollY,
      listTop: body.scrollTop,
      listEnd: body.scrollHeight - body.clientHeight,
    };
  });

/** A window-sized screenshot in each language, the sidebar on `tab` (by position). */
async function shootLanguages(name, tab) {
  for (const [position, label, lang] of [
    [1, '中文', 'zh'],
    [2, 'EN', 'en'],
  ]) {
    await clickOn(`.lang-switch button:nth-child(${position})`);
    await until((label) => document.querySelector('.lang-switch button.active')?.textContent === label, label);
    await clickOn(`[data-pane="sidebar"] .tabs [role="tab"]:nth-child(${tab})`);
    await page.evaluate(() => scrollTo(0, 0));
    await sleep(300);
    writeFileSync(join(outDir, `${name}-${lang}.png`), await page.screenshot());
  }
}

describe('the workbench in the window', { timeout: 240000 }, () => {
  it('at its starting size 1100×780, 60 dropped photos scroll inside the rail and the canvas stays in view', async () => {
    assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [1100, 780]);
    const [x, y] = await page.$eval('.dropzone', (zone) => {
      const r = zone.getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
    });
    execFileSync('python3', [join(repoRoot, 'tests/e2e/drag-file.py'), app.windowId, String(x), String(y), ...queue]);
    await until(() => document.querySelectorAll('.file-list .file-item').length === 60);
    const start = await panes();
    assert.ok(start.canvas.top >= 0 && start.canvas.bottom <= start.windowHeight, `canvas pane from ${start.canvas.top} to ${start.canvas.bottom}px`);
    assert.ok(start.rail.bottom <= start.windowHeight, `rail pane ends at ${start.rail.bottom}px`);
    assert.ok(start.listEnd > 0, "the list is taller than the rail's body");

    // The wheel over the list scrolls the list to its end; the page stays where it is.
    const [bx, by] = await page.$eval('[data-pane="rail"] .pane-body', (body) => {
      const r = body.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.mouse.move(bx, by);
    let now = start;
    for (let i = 0; i < 80 && now.listTop < now.listEnd - 1; i++) {
      await page.mouse.wheel(0, 200);
      await sleep(50);
      now = await panes();
    }
    assert.ok(now.listTop >= now.listEnd - 1, `the list scrolled to ${now.listTop} of ${now.listEnd}px`);
    assert.equal(now.pageScroll, 0);
    assert.deepEqual(now.canvas, start.canvas);

    await shootLanguages('1100x780-60-files', 1);
    for (const [width, height] of [
      [1181, 800],
      [1400, 900],
    ]) {
      await resize(width, height);
      await shootLanguages(`${width}x${height}-60-files`, 2);
    }
    await clickOn('.lang-switch button:nth-child(1)');
    await clickOn('[data-pane="sidebar"] .tabs [role="tab"]:nth-child(1)');
    await clickOn('[data-pane="rail"] .pane-head .icon');
    await until(() => !document.querySelector('.file-item'));
  });

  it('at the minimum size 860×600 shows every pane head and scrolls the sidebar to its run button', async () => {
    await resize(860, 600);
    await (await page.$('.dropzone input[type="file"]')).setInputFiles([...files, broken]);
    await until(() => document.querySelector('.file-item'));
    for (const pane of ['rail', 'canvas', 'sidebar']) {
      assert.ok(await inView(`[data-pane="${pane}"] .pane-head`), `the ${pane} pane's head is in view`);
    }
    assert.equal(await inView(runButton), false, 'the run button starts out of view');
    const [x, y] = await page.$eval('[data-pane="sidebar"] .pane-head', (head) => {
      const r = head.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.mouse.move(x, y);
    for (let i = 0; i < 40 && !(await inView(runButton)); i++) {
      await page.mouse.wheel(0, 120);
      await sleep(50);
    }
    assert.ok(await inView(runButton), 'the run button scrolls into view');
    await clickOn(runButton);
    await until(() => document.querySelector('.results .errors'), null, 60000);
  });

  it('looks right in the three layouts (screenshots)', async () => {
    await shoot('results');
    await clickOn('[data-pane="rail"] .pane-head .icon');
    await until(() => !document.querySelector('.results') && !document.querySelector('.file-item'));
    await (await page.$('.dropzone input[type="file"]')).setInputFiles(files);
    await until(() => document.querySelectorAll('.file-item').length === 3);
    await shoot('files-queued');

    await resize(1400, 900);
    await clickOn('.mode-switch button:nth-child(2)');
    await until(() => document.querySelector('.region-stage img') && document.querySelector('.image-box'));
    const drag = async (from, to) => {
      const box = await page.$eval('.image-box', (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      });
      const at = ([fx, fy]) => [box.x + fx * box.width, box.y + fy * box.height];
      await page.mouse.move(...at(from));
      await page.mouse.down();
      for (let step = 1; step <= 8; step++) {
        const [fx, fy] = [from[0] + ((to[0] - from[0]) * step) / 8, from[1] + ((to[1] - from[1]) * step) / 8];
        await page.mouse.move(...at([fx, fy]));
      }
      await page.mouse.up();
    };
    await drag([0.1, 0.1], [0.85, 0.9]);
    await until(() => document.querySelector('.region-rect.crop'));
    await clickOn('.canvas-tools .seg button:nth-child(2)');
    await drag([0.2, 0.25], [0.45, 0.5]);
    await until(() => document.querySelector('.region-rect.mosaic'));
    await shoot('single-edit');

    // The movable watermark, added from the sidebar and dragged on the canvas.
    await resize(1400, 900);
    await clickOn('.canvas-tools .seg button:nth-child(3)');
    await clickOn('[data-pane="sidebar"] .panel .field button');
    await until(() => document.querySelector('.wm-handle'));
    await drag([0.5, 0.5], [0.7, 0.75]);
    assert.equal(await page.evaluate(() => getSelection().toString()), '', 'dragging the watermark selects no text');
    await shoot('single-watermark');
  });
});
