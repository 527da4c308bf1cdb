// The stylesheet in the built page: where the panes stand at each window width, and how
// the controls look at rest, under the pointer and when disabled.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openBuiltPage } from '../built-page.mjs';
import { gradientJpeg } from '../fixtures.mjs';

const primary = 'rgb(47, 92, 246)';
const primaryStrong = 'rgb(31, 71, 216)';
const borderStrong = 'rgb(211, 218, 228)';
const hoverGround = 'rgb(248, 250, 252)';

let built;
let page;
before(async () => {
  built = await openBuiltPage();
  page = built.page;
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.waitForSelector('[data-pane="sidebar"]');
});
after(() => built.close());

async function setWidth(width, height = 900) {
  await page.setViewportSize({ width, height });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

/** Document-relative boxes of the three panes and the top bar, with the page's layout width. */
function layout() {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX, bottom: r.bottom + scrollY, width: r.width, height: r.height };
    };
    const panes = Object.fromEntries(['rail', 'canvas', 'sidebar'].map((name) => [name, box(document.querySelector(`[data-pane="${name}"]`))]));
    return { ...panes, topbar: box(document.querySelector('.topbar')), pageWidth: document.documentElement.clientWidth, windowHeight: innerHeight };
  });
}

const close = (actual, expected, what) => assert.ok(Math.abs(actual - expected) <= 1, `${what}: ${actual}, expected ${expected}`);

/** Files through the drop zone's file chooser, as a person picks them. */
async function chooseFiles(files) {
  const chooser = page.waitForEvent('filechooser');
  await page.click('.dropzone');
  await (await chooser).setFiles(files);
}

async function hover(selector) {
  const handle = typeof selector === 'string' ? await page.$(selector) : selector;
  await handle.scrollIntoViewIfNeeded();
  const box = await handle.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
}

const styleOf = (handle, ...properties) =>
  handle.evaluate((element, properties) => {
    const style = getComputedStyle(element);
    return Object.fromEntries(properties.map((p) => [p, style[p]]));
  }, properties);

describe('the three layouts', () => {
  const cases = [
    [1600, 'row'],
    [1181, 'row'],
    [1180, 'sidebar below'],
    [1000, 'sidebar below'],
    [821, 'sidebar below'],
    [820, 'one column'],
    [600, 'one column'],
  ];
  for (const [width, kind] of cases) {
    it(`at ${width}px: ${kind}`, async () => {
      await setWidth(width);
      const { rail, canvas, sidebar, topbar, pageWidth, windowHeight } = await layout();
      const inner = pageWidth - 40;
      close(rail.left, 20, 'rail left');
      if (kind === 'row') {
        for (const pane of [canvas, sidebar]) {
          close(pane.top, rail.top, 'top');
          close(pane.bottom, rail.bottom, 'bottom');
        }
        close(rail.top, 58 + 14, 'panes below the top bar');
        close(rail.bottom, windowHeight - 34 - 14, 'panes above the footer');
        close(rail.width, 264, 'rail width');
        close(canvas.left, rail.right + 14, 'canvas left');
        close(sidebar.left, canvas.right + 14, 'sidebar left');
        close(sidebar.right, pageWidth - 20, 'sidebar right');
      } else if (kind === 'sidebar below') {
        close(canvas.top, rail.top, 'canvas beside the rail');
        close(rail.width, 264, 'rail width');
        close(canvas.right, pageWidth - 20, 'canvas right');
        assert.ok(rail.height >= 360 - 1, `first row ${rail.height}px high`);
        close(sidebar.top, Math.max(rail.bottom, canvas.bottom) + 14, 'sidebar below both');
        close(sidebar.left, 20, 'sidebar left');
        close(sidebar.width, inner, 'sidebar across the page');
      } else {
        for (const pane of [canvas, sidebar]) {
          close(pane.left, 20, 'left');
          close(pane.width, inner, 'width');
        }
        close(rail.width, inner, 'rail width');
        assert.ok(rail.height >= 360 - 1, `rail ${rail.height}px high`);
        close(canvas.top, rail.bottom + 14, 'canvas below the rail');
        close(sidebar.top, canvas.bottom + 14, 'sidebar below the canvas');
        assert.ok(topbar.height >= 58, `top bar ${topbar.height}px high`);
      }
    });
  }

  for (const [width, sidebarWidth] of [
    [1200, 312],
    [1400, 336],
    [1600, 372],
  ]) {
    it(`the sidebar is ${sidebarWidth}px wide at ${width}px`, async () => {
      await setWidth(width);
      close((await layout()).sidebar.width, sidebarWidth, 'sidebar width');
    });
  }
});
