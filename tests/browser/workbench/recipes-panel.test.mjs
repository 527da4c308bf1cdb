import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness, reactPackages } from '../harness.mjs';
import { withStaleFile } from '../stale-file.mjs';

let harness;
before(async () => {
  harness = await openHarness({ prebundle: reactPackages });
});
after(() => harness.close());

const webp = { output: { format: 'image/webp', quality: 0.8 } };
const jpeg = { output: { format: 'image/jpeg', quality: 0.6, resize: { mode: 'longest', value: 800 } }, transform: { rotate: 90 } };

/**
 * A fresh page with `stored` under the recipes key (nothing for undefined), then the panel over `options`;
 * with `breakWrites` (an error name), every write of the recipes key throws that DOMException.
 */
async function start({ stored, options = webp, disabled = false, breakWrites = null } = {}) {
  await harness.page.reload();
  await harness.page.evaluate(
    async ({ stored, options, disabled, breakWrites }) => {
      localStorage.clear();
      if (stored !== undefined) localStorage.setItem('quorvane:recipes', stored);
      if (breakWrites !== null) {
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (key === 'quorvane:recipes') throw new DOMException('refused', breakWrites);
          return setItem.call(this, key, value);
        };
      }
      const probe = await import('/tests/browser/workbench/panel-probe.tsx');
      probe.mountRecipes(options, disabled);
    },
    { stored, options, disabled, breakWrites },
  );
}

const read = () => harness.page.evaluate(async () => (await import('/tests/browser/workbench/read-panels.ts')).readRecipes());
const applied = () => harness.page.evaluate(async () => (await import('/tests/browser/workbench/panel-probe.tsx')).appliedOptions());
const storedNames = (panel) => JSON.parse(panel.stored ?? '[]').map((r) => r.name);

async function saveAs(name) {
  await harness.page.fill('#recipe-name', name);
  await harness.page.click('fieldset.recipes button.primary');
}

const item = (name) => harness.page.locator('.recipe-list li.file-item', { has: harness.page.locator(`.file-name[title="${name}"]`) });

describe('RecipesPanel', () => {
  it('an empty store shows the legend, the name field, a disabled save button and the hint, but no list', async () => {
    await start();
    const panel = await read();
    assert.deepEqual(
      { ...panel, stored: undefined },
      {
        disabled: false,
        legend: '处理配方(本地保存)',
        listBlock: false,
        items: [],
        name: '',
        placeholder: '如:电商主图',
        label: '配方名称',
        save: '保存当前参数',
        saveEnabled: false,
        controlsEnabled: 1,
        hint: '配方保存在本机浏览器中,不含图片本身;不会上传。',
        alerts: [],
        stored: undefined,
      },
    );
  });

  it('lists the stored recipes in order with a load and a delete button each', async () => {
    const list = [
      { id: '1-a', name: '主图', savedAt: 1, options: webp },
      { id: '2-b', name: 'Thumbs', savedAt: 2, options: jpeg },
    ];
    await start({ stored: JSON.stringify(list) });
    const panel = await read();
    assert.equal(panel.listBlock, true);
    assert.deepEqual(panel.items, [
      { name: '主图', title: '主图', buttons: ['载入', '✕'] },
      { name: 'Thumbs', title: 'Thumbs', buttons: ['载入', '✕'] },
    ]);
  });

  for (const name of ['', '   ', ' \t ']) {
    it(`keeps the save button disabled for the name ${JSON.stringify(name)}`, async () => {
      await start();
      await harness.page.fill('#recipe-name', name);
      assert.equal((await read()).saveEnabled, false);
    });
  }

  it('saves under the trimmed name, empties the field, and a second save of that name moves it to the end', async () => {
    await start({ options: jpeg });
    await saveAs('  电商主图 ');
    let panel = await read();
    assert.deepEqual(panel.items.map((i) => i.name), ['电商主图']);
    assert.equal(panel.name, '');
    assert.equal(panel.saveEnabled, false);
    const [first] = JSON.parse(panel.stored);
    assert.deepEqual(first.options, jpeg);
    await saveAs('shop');
    await saveAs('Shop');
    await saveAs('电商主图');
    panel = await read();
    assert.deepEqual(panel.items.map((i) => i.name), ['shop', 'Shop', '电商主图']);
    assert.deepEqual(storedNames(panel), ['shop', 'Shop', '电商主图']);
    assert.notEqual(JSON.parse(panel.stored)[2].id, first.id);
    assert.deepEqual(await applied(), [], 'saving applies nothing');
  });

  for (const [refusal, reason] of [
    ['QuotaExceededError', '本地存储已满。换一张更小的水印图片,或删除不用的配方,可腾出空间。'],
    ['SecurityError', '本地存储拒绝写入。'],
  ]) {
    it(`a write refused with ${refusal} stores nothing, leaves the list and the name field as they were, and says why`, async () => {
      const list = [{ id: '1-a', name: 'kept', savedAt: 1, options: webp }];
      await start({ stored: JSON.stringify(list), breakWrites: refusal });
      assert.deepEqual((await read()).alerts, []);
      await saveAs('new one');
      const panel = await read();
      assert.deepEqual(panel.items.map((i) => i.name), ['kept']);
      assert.equal(panel.name, 'new one');
      assert.equal(panel.saveEnabled, true, 'no longer busy');
      assert.deepEqual(JSON.parse(panel.stored), list);
      assert.deepEqual(panel.alerts, [`⚠ 配方「new one」未保存:${reason}`]);
      await item('kept').getByRole('button', { name: '✕' }).click();
      const afterDelete = await read();
      assert.deepEqual(afterDelete.items.map((i) => i.name), ['kept'], 'a refused delete changes nothing');
      assert.deepEqual(JSON.parse(afterDelete.stored), list);
      assert.deepEqual(afterDelete.alerts, [`⚠ 配方「kept」未删除:${reason}`], 'the last refusal alone');
    });
  }

  it('loading replaces the options whole: a recipe without a watermark turns the watermark off', async () => {
    const withMark = { ...webp, watermark: { kind: 'text', layout: 'tile', text: '©' }, adjust: { brightness: 120 } };
    const list = [{ id: '1-a', name: 'plain', savedAt: 1, options: jpeg }];
    await start({ stored: JSON.stringify(list), options: withMark });
    await item('plain').getByRole('button', { name: '载入' }).click();
    assert.deepEqual(await applied(), [jpeg]);
  });

  it('a stored record with nulls loads as absent fields and runs through the real pipeline', async () => {
    const options = { output: { format: 'image/png', resize: null, icoSizes: null, quality: null }, watermark: null, transform: { rotate: null, flipH: true } };
    await start({ stored: JSON.stringify([{ id: '1-a', name: 'old', savedAt: 1, options }]) });
    await item('old').getByRole('button', { name: '载入' }).click();
    assert.deepEqual(await applied(), [{ output: { format: 'image/png' }, transform: { flipH: true } }]);
    const out = await harness.page.evaluate(async () => {
      const { processFile } = await import('/web/pipeline/process-file.ts');
      const { makePng, readPixels } = await import('/tests/browser/page-tools.ts');
      const [loaded] = (await import('/tests/browser/workbench/panel-probe.tsx')).appliedOptions();
      const file = await makePng('old.png', 4, 2, (x) => (x === 0 ? [255, 0, 0, 255] : [0, 0, 255, 255]));
      const result = await processFile(file, loaded);
      const pixels = await readPixels(result.blob);
      return { name: result.name, size: [result.width, result.height], ico: result.ico === undefined, right: pixels.at(3, 0) };
    });
    // Mirrored: the red first column is now the last one.
    assert.deepEqual(out, { name: 'old.png', size: [4, 2], ico: true, right: [255, 0, 0, 255] });
  });

  it('a stored logo that cannot be decoded fails the load and applies nothing', async () => {
    const options = { ...webp, watermark: { kind: 'image', layout: 'tile', imageDataUrl: 'data:image/png;base64,%%%' } };
    await start({ stored: JSON.stringify([{ id: '1-a', name: 'broken', savedAt: 1, options }]) });
    await item('broken').getByRole('button', { name: '载入' }).click();
    assert.deepEqual(await applied(), []);
  });

  it('deleting the only recipe hides the list and stores the empty list', async () => {
    await start({ stored: JSON.stringify([{ id: '1-a', name: 'only', savedAt: 1, options: webp }]) });
    await item('only').getByRole('button', { name: '✕' }).click();
    const panel = await read();
    assert.equal(panel.listBlock, false);
    assert.equal(panel.stored, '[]');
  });

  it('is disabled with all its controls while a run is in flight', async () => {
    await start({ stored: JSON.stringify([{ id: '1-a', name: 'r', savedAt: 1, options: webp }]), disabled: true });
    const panel = await read();
    assert.equal(panel.disabled, true);
    assert.equal(panel.controlsEnabled, 0);
  });

  it('a logo survives the round trip with the same bytes and type', async () => {
    await start();
    const logo = await harness.page.evaluate(async () => {
      const { makePng, base64Of } = await import('/tests/browser/page-tools.ts');
      const file = await makePng('logo.png', 40, 20, (x, y) => [x * 6, y * 12, 90, x < 20 ? 255 : 128]);
      const probe = await import('/tests/browser/workbench/panel-probe.tsx');
      probe.mountRecipes({ ...{ output: { format: 'image/webp' } }, watermark: { kind: 'image', layout: 'point', image: file, scale: 0.3, x: 0.9, y: 0.9 } });
      return { base64: await base64Of(file), type: file.type };
    });
    await saveAs('logo');
    const stored = JSON.parse((await read()).stored)[0].options.watermark;
    assert.equal(stored.image, undefined);
    assert.equal(stored.imageDataUrl, `data:image/png;base64,${logo.base64}`);
    await item('logo').getByRole('button', { name: '载入' }).click();
    const loaded = await harness.page.evaluate(async () => {
      const { base64Of } = await import('/tests/browser/page-tools.ts');
      const [options] = (await import('/tests/browser/workbench/panel-probe.tsx')).appliedOptions();
      const { image, ...mark } = options.watermark;
      return { mark, isBlob: image instanceof Blob, type: image.type, base64: await base64Of(image) };
    });
    assert.deepEqual(loaded, { mark: { kind: 'image', layout: 'point', scale: 0.3, x: 0.9, y: 0.9 }, isBlob: true, type: 'image/png', base64: logo.base64 });
  });

  it('a logo that can no longer be read fails the save: nothing stored, the name kept', async () => {
    await start();
    await withStaleFile(harness.page, 'logo.png', async () => {
      await harness.page.evaluate(async () => {
        const input = document.getElementById('chooser');
        const file = input.files[0];
        input.remove();
        const probe = await import('/tests/browser/workbench/panel-probe.tsx');
        probe.mountRecipes({ output: { format: 'image/webp' }, watermark: { kind: 'image', layout: 'tile', image: file } });
      });
      await saveAs('with logo');
      await harness.page.waitForFunction(() => !document.querySelector('fieldset.recipes button.primary').disabled);
      const panel = await read();
      assert.equal(panel.stored, null);
      assert.deepEqual(panel.items, []);
      assert.equal(panel.name, 'with logo');
      assert.deepEqual(panel.alerts, [], 'storage refused nothing, so no line');
    });
  });

  it('speaks English after the language switch', async () => {
    await harness.page.evaluate(() => localStorage.setItem('quorvane:lang', 'en'));
    await harness.page.reload();
    await harness.page.evaluate(async () => {
      const probe = await import('/tests/browser/workbench/panel-probe.tsx');
      localStorage.setItem('quorvane:recipes', JSON.stringify([{ id: '1-a', name: 'r', savedAt: 1, options: { output: { format: 'image/png' } } }]));
      probe.mountRecipes({ output: { format: 'image/png' } });
    });
    const panel = await read();
    assert.deepEqual(
      [panel.legend, panel.label, panel.placeholder, panel.save, panel.hint, panel.items[0].buttons[0]],
      ['Recipes (stored locally)', 'Recipe name', 'e.g. E-commerce main', 'Save current settings', 'Recipes are stored in this browser and contain no images; nothing is uploaded.', 'Load'],
    );
  });
});
