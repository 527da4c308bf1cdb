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
const adjustOf = async () => (await h.options()).adjust;
const sliders = ['#adj-brightness', '#adj-contrast', '#adj-saturation', '#adj-sharpen', '#adj-blur'];
const sliderValues = () => Promise.all(sliders.map((id) => h.page.inputValue(id)));
const boxes = () => h.page.$$eval('.field.checks input', (inputs) => inputs.map((input) => input.checked));

describe('AdjustPanel', () => {
  it('without a colour record: neutral sliders, clear boxes, "Original" active', async () => {
    await h.mount('adjust', { output });
    assert.deepEqual(await sliderValues(), ['100', '100', '100', '0', '0']);
    assert.deepEqual(await h.shownValues(), ['100%', '100%', '100%', '0', '0px']);
    assert.deepEqual(await boxes(), [false, false, false]);
    assert.deepEqual(await h.activeButtons(), ['原图']);
    const ranges = await h.page.$$eval(sliders.join(','), (inputs) => inputs.map((i) => [i.min, i.max, i.step].join(' ')));
    assert.deepEqual(ranges, ['20 200 1', '20 200 1', '0 200 1', '0 100 1', '0 10 0.5']);
  });

  it('a slider stores its value over the three base fields, and no preset stays active', async () => {
    await h.mount('adjust', { output });
    await h.press('#adj-brightness', 'ArrowRight', 20);
    assert.deepEqual(await adjustOf(), { brightness: 120, contrast: 100, saturation: 100 });
    assert.deepEqual(await h.activeButtons(), []);
    assert.equal((await h.shownValues())[0], '120%');
  });

  it('blur moves in half pixels and shows them', async () => {
    await h.mount('adjust', { output });
    await h.press('#adj-blur', 'ArrowRight', 5);
    assert.equal((await adjustOf()).blur, 2.5);
    assert.equal(await h.page.textContent('label[for="adj-blur"]'), '全图模糊 2.5px');
  });

  it('a preset replaces the record whole and marks itself; a control change unmarks it', async () => {
    await h.mount('adjust', { output });
    await h.press('#adj-sharpen', 'ArrowRight', 40);
    assert.equal((await adjustOf()).sharpen, 40);
    await h.button('复古').click();
    assert.deepEqual(await adjustOf(), { sepia: 80, brightness: 103 });
    assert.deepEqual(await boxes(), [false, true, false]);
    assert.deepEqual(await h.activeButtons(), ['复古']);
    assert.deepEqual(await sliderValues(), ['103', '100', '100', '0', '0']);

    await h.button('黑白').click();
    assert.deepEqual(await adjustOf(), { grayscale: true, contrast: 110 });
    assert.deepEqual(await h.activeButtons(), ['黑白']);
    assert.deepEqual(await boxes(), [true, false, false]);
    await h.page.getByLabel('黑白', { exact: true }).uncheck();
    assert.deepEqual(await adjustOf(), { brightness: 100, contrast: 110, saturation: 100, grayscale: false });
    assert.deepEqual(await h.activeButtons(), []);

    await h.button('原图').click();
    assert.deepEqual(await adjustOf(), {});
    assert.deepEqual(await h.activeButtons(), ['原图']);
  });

  it('marks a loaded record only when its fields are exactly the preset\'s', async () => {
    await h.mount('adjust', { output });
    const cases = [
      [{ saturation: 135, contrast: 108 }, ['鲜亮']],
      [{ saturation: 135, contrast: 108, invert: false }, []],
      [{ brightness: 106 }, []],
      [{ brightness: 106, saturation: 90 }, ['柔和']],
    ];
    for (const [adjust, active] of cases) {
      await h.replaceOptions({ output, adjust });
      assert.deepEqual(await h.activeButtons(), active, JSON.stringify(adjust));
    }
  });

  it('the sepia box stores 80 or 0; grayscale and invert store their state', async () => {
    await h.mount('adjust', { output, adjust: { sepia: 35 } });
    assert.deepEqual(await boxes(), [false, true, false]);
    await h.page.getByLabel('复古', { exact: true }).uncheck();
    assert.deepEqual(await adjustOf(), { brightness: 100, contrast: 100, saturation: 100, sepia: 0 });
    assert.deepEqual(await boxes(), [false, false, false]);
    await h.page.getByLabel('复古', { exact: true }).check();
    await h.page.getByLabel('反色').check();
    assert.deepEqual(await adjustOf(), { brightness: 100, contrast: 100, saturation: 100, sepia: 80, invert: true });
  });
});
