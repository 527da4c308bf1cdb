// The built page at the window sizes people meet: a long queue scrolls inside the rail
// while the canvas stays in the window, and the labels of both languages fit their tabs
// and buttons.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { gradientJpeg } from '../fixtures.mjs';
import { openWorkbench } from './workbench-page.mjs';

let workbench;
let page;
before(async () => {
  workbench = await openWorkbench();
  page = workbench.page;
});
after(() => workbench.close());
afterEach(() => assert.deepEqual(workbench.pageErrors.splice(0), []));

const jpeg = Buffer.from(gradientJpeg(64, 48), 'base64');
const photos = (count) =>
  Array.from({ length: count }, (_, i) => ({ name: `photo-${String(i + 1).padStart(2, '0')}.jpg`, mimeType: 'image/jpeg', buffer: jpeg }));

/** Files through the drop zone's file chooser, as a person picks them. */
async function chooseFiles(files) {
  const chooser = page.waitForEvent('filechooser');
  await page.click('.dropzone');
  await (await chooser).setFiles(files);
  await page.waitForFunction((count) => document.querySelectorAll('.file-list .file-item').length === count, files.length);
}

async function setSize(width, height) {
  await page.setViewportSize({ width, height });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

/** Window-relative boxes of the rail and canvas panes, and how the rail's body scrolls. */
function panes() {
  return page.evaluate(() => {
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, height: r.height };
    };
    const body = document.querySelector('[data-pane="rail"] .pane-body');
    const last = document.querySelector('.file-list .file-item:last-child').getBoundingClientRect();
    const bodyBox = body.getBoundingClientRect();
    return {
      rail: box('[data-pane="rail"]'),
      canvas: box('[data-pane="canvas"]'),
      windowHeight: innerHeight,
      pageScroll: scrollY,
      list: { scrollTop: body.scrollTop, scrollable: body.scrollHeight - body.clientHeight, lastShown: last.top >= bodyBox.top && last.bottom <= bodyBox.bottom },
    };
  });
}

describe('a long queue in the stacked layouts', () => {
  for (const [width, height] of [
    [1100, 780],
    [820, 900],
  ]) {
    it(`at ${width}×${height}, 60 files scroll inside the rail and the canvas pane stays in the window`, async () => {
      await workbench.reset();
      await setSize(width, height);
      await chooseFiles(photos(60));
      const start = await panes();
      assert.ok(start.canvas.top >= 0 && start.canvas.bottom <= start.windowHeight, `canvas pane from ${start.canvas.top} to ${start.canvas.bottom}px in a ${start.windowHeight}px window`);
      assert.ok(start.rail.bottom <= start.windowHeight, `rail pane ends at ${start.rail.bottom}px`);
      assert.ok(start.rail.height >= 360 - 1, `the rail's row keeps its minimum (${start.rail.height}px)`);
      assert.ok(start.list.scrollable > 0, 'the list is taller than the rail shows');
      assert.equal(start.list.lastShown, false);

      // The wheel over the list scrolls the list, not the page, down to its last file.
      const { x, y, width: w, height: h } = await (await page.$('[data-pane="rail"] .pane-body')).boundingBox();
      await page.mouse.move(x + w / 2, y + h / 2);
      let now = start;
      for (let i = 0; i < 80 && now.list.scrollTop < now.list.scrollable - 1; i++) {
        await page.mouse.wheel(0, 200);
        await page.waitForTimeout(30);
        now = await panes();
      }
      assert.ok(now.list.scrollTop >= now.list.scrollable - 1, `the list scrolled to ${now.list.scrollTop} of ${now.list.scrollable}px`);
      assert.equal(now.list.lastShown, true, 'the last file shows in the rail');
      assert.equal(now.pageScroll, 0, 'the page itself stayed put');
      assert.deepEqual(now.canvas, start.canvas);
    });
  }
});

const languages = [
  ['中文', 'zh'],
  ['EN', 'en'],
];

async function useLanguage(button) {
  await page.getByRole('button', { name: button, exact: true }).click();
}

/** The tab strip: how many rows its tabs stand on, and whether it is wider than it shows. */
function tabStrip() {
  return page.$eval('[data-pane="sidebar"] .tabs', (strip) => ({
    rows: new Set([...strip.querySelectorAll('[role="tab"]')].map((tab) => tab.offsetTop)).size,
    overflow: strip.scrollWidth - strip.clientWidth,
    overflowX: getComputedStyle(strip).overflowX,
  }));
}

/** Every shown button whose content is wider than its box, by its text. */
function overflowingButtons() {
  return page.$$eval('button', (buttons) =>
    buttons.filter((b) => b.offsetParent !== null && b.scrollWidth > b.clientWidth).map((b) => `"${b.textContent}" ${b.scrollWidth}/${b.clientWidth}px`),
  );
}

const tabCount = () => page.locator('[data-pane="sidebar"] .tabs [role="tab"]').count();
const clickTab = (index) => page.locator('[data-pane="sidebar"] .tabs [role="tab"]').nth(index).click();
const clickMode = (index) => page.locator('.mode-switch button').nth(index).click();

describe('the labels fit, in both languages', () => {
  before(async () => {
    await workbench.reset();
    await setSize(1400, 900);
    await chooseFiles(photos(3));
    await page.click('[data-pane="sidebar"] .pane-foot .primary');
    await page.waitForFunction(() => document.querySelectorAll('.results .file-item').length === 3, null, { timeout: 60000 });
    // The selected file gets a crop, drawn on the canvas, and a movable watermark, so the
    // controls that only show for them are measured too.
    await clickMode(1);
    const stage = await (await page.waitForSelector('.image-box')).boundingBox();
    await page.mouse.move(stage.x + stage.width * 0.1, stage.y + stage.height * 0.1);
    await page.mouse.down();
    await page.mouse.move(stage.x + stage.width * 0.5, stage.y + stage.height * 0.5, { steps: 6 });
    await page.mouse.up();
    await page.waitForSelector('.region-rect.crop');
    await clickTab(2);
    await page.click('[data-pane="sidebar"] .panel .field button');
    await page.waitForSelector('.wm-handle');
    await clickMode(0);
  });

  it('from 1181px up the five tabs stand on one row, whichever of them is active', async () => {
    const wrapped = [];
    for (const [button, lang] of languages) {
      await useLanguage(button);
      for (const width of [1181, 1200, 1250, 1300, 1366, 1400, 1500, 1600, 1920]) {
        await setSize(width, 900);
        for (let tab = 0; tab < 5; tab++) {
          await clickTab(tab);
          const strip = await tabStrip();
          if (strip.rows !== 1 || strip.overflow > 0) wrapped.push(`${lang} ${width}px, tab ${tab + 1} active: ${strip.rows} rows, ${strip.overflow}px hidden`);
        }
      }
    }
    assert.deepEqual(wrapped, []);
  });

  it('below 1181px the tabs never wrap; where the window is narrower than they are, they scroll sideways', async () => {
    await useLanguage('EN');
    await clickTab(0);
    for (const width of [1180, 1000, 820, 600, 400]) {
      await setSize(width, 900);
      const strip = await tabStrip();
      assert.equal(strip.rows, 1, `${width}px: ${strip.rows} rows`);
      if (strip.overflow > 0) assert.equal(strip.overflowX, 'auto', `${width}px: the hidden tabs can be scrolled to`);
    }
    // At 400px the strip is narrower than its tabs: the wheel brings the last one in.
    const strip = await page.$('[data-pane="sidebar"] .tabs');
    assert.ok((await tabStrip()).overflow > 0, 'at 400px the tabs are wider than the strip');
    await strip.scrollIntoViewIfNeeded();
    const box = await strip.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(400, 0);
    await page.waitForFunction((element) => element.scrollLeft >= element.scrollWidth - element.clientWidth - 1, strip);
    const last = await (await page.$('[data-pane="sidebar"] .tabs [role="tab"]:last-child')).boundingBox();
    assert.ok(last.x + last.width <= box.x + box.width + 1, 'the last tab is in view');
  });

  it("no button's text overflows it at 1100, 1181, 1400 and 1600px, in any panel of either mode", async () => {
    const overflowing = [];
    const record = async (where) => {
      for (const entry of await overflowingButtons()) overflowing.push(`${where}: ${entry}`);
    };
    for (const [button, lang] of languages) {
      await useLanguage(button);
      for (const width of [1100, 1181, 1400, 1600]) {
        await setSize(width, 900);
        for (const [mode, name] of [
          [0, 'batch'],
          [1, 'single'],
        ]) {
          await clickMode(mode);
          const tabs = await tabCount();
          for (let tab = 0; tab < tabs; tab++) {
            await clickTab(tab);
            await record(`${lang} ${width}px ${name} tab ${tab + 1}`);
          }
        }
        await clickMode(0);
      }
    }
    assert.deepEqual([...new Set(overflowing)], []);
  });
});
