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

/** Every class token in the page that no rule of the loaded stylesheet names. */
function unstyledClasses() {
  return page.evaluate(() => {
    const styled = new Set();
    const walk = (rules) => {
      for (const rule of rules) {
        if (rule.cssRules) walk(rule.cssRules);
        for (const match of (rule.selectorText ?? '').matchAll(/\.([\w-]+)/g)) styled.add(match[1]);
      }
    };
    for (const sheet of document.styleSheets) walk(sheet.cssRules);
    const used = new Set([...document.querySelectorAll('[class]')].flatMap((e) => [...e.classList]));
    return [...used].filter((name) => !styled.has(name));
  });
}

/** Elements that run a transition or an animation, by their classes. */
function movingElements() {
  return page.evaluate(() =>
    [...document.querySelectorAll('body *')]
      .filter((e) => {
        const style = getComputedStyle(e);
        return style.animationName !== 'none' || style.transitionDuration.split(',').some((d) => parseFloat(d) > 0);
      })
      .map((e) => e.className || `${e.parentElement.className} > ${e.tagName.toLowerCase()}`),
  );
}

async function awayFromEverything() {
  await page.mouse.move(1, 1);
}

describe('the look of the controls', () => {
  const runButton = '[data-pane="sidebar"] .pane-foot .primary';
  const longName = `${'a-very-long-holiday-photo-name-'.repeat(5)}end.jpg`;

  before(async () => {
    await setWidth(1400);
    await page.waitForSelector(runButton);
  });

  it('a disabled primary button stays blue at half opacity and does not darken under the pointer', async () => {
    const run = await page.$(runButton);
    assert.equal(await run.isDisabled(), true, 'no files: the run button is disabled');
    await hover(run);
    assert.deepEqual(await styleOf(run, 'opacity', 'cursor', 'backgroundColor'), { opacity: '0.5', cursor: 'not-allowed', backgroundColor: primary });
  });

  it('a tab under the pointer shows a grey underline, the active tab too', async () => {
    for (const selector of ['.tabs button:not(.active)', '.tabs button.active']) {
      const tab = await page.$(selector);
      await awayFromEverything();
      const rest = await styleOf(tab, 'borderBottomColor', 'borderBottomWidth');
      assert.equal(rest.borderBottomWidth, '2px');
      assert.equal(rest.borderBottomColor, selector.includes(':not(') ? 'rgba(0, 0, 0, 0)' : primary);
      await hover(tab);
      assert.deepEqual(await styleOf(tab, 'borderBottomColor', 'backgroundColor'), { borderBottomColor: borderStrong, backgroundColor: hoverGround }, selector);
    }
  });

  it("the quality value stands at its label's right end in tabular figures", async () => {
    const out = await page.$eval('label[for="quality"]', (label) => {
      const value = label.querySelector('b, strong');
      const style = getComputedStyle(label);
      const box = label.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(label.firstChild);
      return {
        labelRight: box.right - parseFloat(style.paddingRight),
        labelLeft: box.left + parseFloat(style.paddingLeft),
        textLeft: range.getBoundingClientRect().left,
        valueRight: value.getBoundingClientRect().right,
        figures: getComputedStyle(value).fontVariantNumeric,
        fieldWidth: label.parentElement.getBoundingClientRect().width,
        labelWidth: box.width,
      };
    });
    close(out.valueRight, out.labelRight, 'value at the right end');
    close(out.textLeft, out.labelLeft, 'label text at the left');
    close(out.labelWidth, out.fieldWidth, 'label as wide as its field');
    assert.equal(out.figures, 'tabular-nums');
  });

  it('with files queued: an enabled primary button darkens under the pointer, a long name is cut in the rail', async () => {
    const jpeg = Buffer.from(gradientJpeg(64, 48), 'base64');
    await chooseFiles([
      { name: longName, mimeType: 'image/jpeg', buffer: jpeg },
      { name: 'b.jpg', mimeType: 'image/jpeg', buffer: jpeg },
    ]);
    await page.waitForSelector('.file-list .file-item');
    const run = await page.$(runButton);
    await awayFromEverything();
    assert.deepEqual(await styleOf(run, 'opacity', 'backgroundColor'), { opacity: '1', backgroundColor: primary });
    await hover(run);
    assert.equal((await styleOf(run, 'backgroundColor')).backgroundColor, primaryStrong);

    const name = await page.$eval('.file-list .file-item .file-name', (element) => {
      const style = getComputedStyle(element);
      return {
        text: element.textContent,
        cut: element.scrollWidth > element.clientWidth,
        ellipsis: style.textOverflow,
        lines: Math.round(element.getBoundingClientRect().height / parseFloat(style.lineHeight || '0') || 1),
        itemHeight: element.closest('.file-item').getBoundingClientRect().height,
      };
    });
    assert.equal(name.text, longName);
    assert.equal(name.cut, true, 'the name is wider than its box');
    assert.equal(name.ellipsis, 'ellipsis');
    assert.ok(name.itemHeight <= 52, `the item stays one row (${name.itemHeight}px)`);
  });

  it('under the pointer: the icon button turns red, clickable items and plain buttons grey, the active mode keeps its look', async () => {
    const cases = [
      ['.pane-head .icon', { color: 'rgb(180, 35, 24)', backgroundColor: 'rgba(0, 0, 0, 0)' }],
      ['.file-item.clickable:not(.selected)', { borderColor: borderStrong, backgroundColor: hoverGround }],
      ['.file-item.selected', { borderColor: primary, backgroundColor: 'rgb(236, 240, 254)' }],
      ['.lang-switch button:not(.active)', { backgroundColor: hoverGround }],
      ['.mode-switch button:not(.active)', { borderColor: borderStrong, backgroundColor: hoverGround }],
      ['.mode-switch button.active', { borderColor: primary, backgroundColor: primary, color: 'rgb(255, 255, 255)' }],
      ['.seg-col button:not(.active):not(:disabled)', { backgroundColor: hoverGround }],
    ];
    for (const [selector, expected] of cases) {
      const element = await page.$(selector);
      assert.ok(element, `${selector} exists`);
      await hover(element);
      assert.deepEqual(await styleOf(element, ...Object.keys(expected)), expected, selector);
    }
    // The drop zone changes over .15s: read it once its transitions have ended.
    await hover('.dropzone');
    await page.$eval('.dropzone', (zone) => Promise.all(zone.getAnimations().map((animation) => animation.finished)));
    assert.deepEqual(await styleOf(await page.$('.dropzone'), 'borderTopColor', 'backgroundColor'), {
      borderTopColor: primary,
      backgroundColor: 'rgb(236, 240, 254)',
    });
  });

  it("after a run: a long name takes a result row's first line, and a tall error box scrolls inside", async () => {
    const jpeg = Buffer.from(gradientJpeg(64, 48), 'base64');
    const broken = Array.from({ length: 6 }, (_, i) => ({ name: `${'broken-file-without-any-pixels-'.repeat(4)}${i}.png`, mimeType: 'image/png', buffer: Buffer.from('not an image') }));
    await page.click('.pane-head .icon'); // clear the queue
    await chooseFiles([{ name: longName, mimeType: 'image/jpeg', buffer: jpeg }, ...broken]);
    await page.click(runButton);
    await page.waitForSelector('.results .errors', { timeout: 60000 });

    const row = await page.$eval('.results .file-item', (item) => {
      const [name, ...rest] = item.children;
      const box = item.getBoundingClientRect();
      const style = getComputedStyle(item);
      return {
        nameTop: name.getBoundingClientRect().top,
        nameBottom: name.getBoundingClientRect().bottom,
        nameWidth: name.getBoundingClientRect().width,
        innerWidth: box.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - parseFloat(style.borderLeftWidth) * 2,
        othersTop: Math.min(...rest.map((e) => e.getBoundingClientRect().top)),
        cut: name.scrollWidth > name.clientWidth,
        cursor: style.cursor,
      };
    });
    assert.ok(row.othersTop >= row.nameBottom, 'everything else stands below the name');
    close(row.nameWidth, row.innerWidth, 'the name spans the row');
    assert.equal(row.cut, true);
    assert.equal(row.cursor, 'default');

    const errors = await page.$('.results .errors');
    const size = () => errors.evaluate((e) => ({ height: e.offsetHeight, scrollHeight: e.scrollHeight, clientHeight: e.clientHeight, scrollWidth: e.scrollWidth, clientWidth: e.clientWidth, scrollTop: e.scrollTop }));
    const before = await size();
    assert.ok(before.height <= 140, `the box is ${before.height}px high`);
    assert.ok(before.scrollHeight > before.clientHeight, 'its paragraphs are taller than the box');
    assert.ok(before.scrollWidth <= before.clientWidth, 'long names break instead of widening the box');
    await hover(errors);
    await page.mouse.wheel(0, 100);
    await page.waitForFunction((e) => e.scrollTop > 0, errors);
    assert.deepEqual(await unstyledClasses(), []);
  });

  it('in single-image mode the movable watermark shows a grab cursor, and dragging it selects nothing', async () => {
    await page.click('.mode-switch button:not(.active)');
    await page.click('.canvas-tools .seg button:nth-child(3)');
    await page.click('[data-pane="sidebar"] .panel .field button');
    const handle = await page.waitForSelector('.wm-handle');
    const box = await handle.boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    assert.equal(await page.evaluate(([x, y]) => getComputedStyle(document.elementFromPoint(x, y)).cursor, [x, y]), 'grab');
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let step = 1; step <= 6; step++) await page.mouse.move(x + step * 20, y + step * 12);
    await page.mouse.up();
    assert.equal(await page.evaluate(() => getSelection().toString()), '');
    const moved = await handle.boundingBox();
    assert.ok(moved.x > box.x + 60, 'the watermark followed the pointer');
  });

  it('styles every class the page uses, and moves only the drop zone, the progress bar and the rendering hint', async () => {
    assert.deepEqual(await unstyledClasses(), []);
    await awayFromEverything();
    await page.waitForTimeout(300);
    const moving = await movingElements();
    assert.ok(moving.includes('dropzone'));
    assert.deepEqual(moving.filter((name) => !['dropzone', 'rendering-hint', 'progress-bar > div'].includes(name)), []);
  });
});
