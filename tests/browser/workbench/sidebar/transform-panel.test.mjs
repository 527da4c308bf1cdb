import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { openPanelHarness } from './panel-harness.mjs';

let h;
before(async () => {
  h = await openPanelHarness();
});
after(() => h.close());
afterEach(() => h.assertCleanChanges(assert));

const output = { format: 'image/webp' };
const transformOf = async () => (await h.options()).transform;

describe('TransformPanel', () => {
  it('a rotation step without a transform stores it with both flips off', async () => {
    await h.mount('transform', { output });
    assert.deepEqual(await h.activeButtons(), ['0°']);
    await h.button('90°').click();
    assert.deepEqual(await h.options(), { output, transform: { rotate: 90, flipH: false, flipV: false } });
    assert.deepEqual(await h.activeButtons(), ['90°']);
  });

  it('a flip alone stores all three base fields and keeps the free angle', async () => {
    await h.mount('transform', { output, transform: { rotateFree: 10 } });
    assert.equal(await h.page.inputValue('#rotate-free'), '10');
    await h.page.getByLabel('垂直镜像').check();
    assert.deepEqual(await transformOf(), { rotate: 0, flipH: false, flipV: true, rotateFree: 10 });
    await h.page.getByLabel('水平镜像').check();
    await h.page.getByLabel('垂直镜像').uncheck();
    assert.deepEqual(await transformOf(), { rotate: 0, flipH: true, flipV: false, rotateFree: 10 });
  });

  it('the free angle stores what is typed, -45 and fractions included, and an empty field removes it', async () => {
    await h.mount('transform', { output });
    assert.equal(await h.page.getAttribute('#rotate-free', 'placeholder'), '0');
    await h.page.focus('#rotate-free');
    await h.page.keyboard.type('-45');
    assert.equal(await h.page.inputValue('#rotate-free'), '-45');
    assert.deepEqual(await transformOf(), { rotate: 0, flipH: false, flipV: false, rotateFree: -45 });
    await h.page.fill('#rotate-free', '12.5');
    assert.equal((await transformOf()).rotateFree, 12.5);
    // Outside the stepper's bounds: stored as typed.
    await h.page.fill('#rotate-free', '200');
    assert.equal((await transformOf()).rotateFree, 200);
    await h.page.fill('#rotate-free', '');
    assert.deepEqual(await transformOf(), { rotate: 0, flipH: false, flipV: false });
    await h.page.locator('#rotate-free').blur();
    assert.equal(await h.page.inputValue('#rotate-free'), '');
  });

  it('shows a replaced record at once', async () => {
    await h.mount('transform', { output });
    await h.replaceOptions({ output, transform: { rotate: 270, rotateFree: -3, flipH: true } });
    assert.deepEqual(await h.activeButtons(), ['270°']);
    assert.equal(await h.page.inputValue('#rotate-free'), '-3');
    assert.deepEqual([await h.page.isChecked('text=水平镜像 >> input'), await h.page.getByLabel('垂直镜像').isChecked()], [true, false]);
  });
});
