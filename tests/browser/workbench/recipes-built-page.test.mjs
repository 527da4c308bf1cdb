// Recipes with a 1.6 MB logo on the built page, chosen and saved as a person does: local storage
// takes two, and the third is refused with a line that says so, the list shown and stored unchanged.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { repoRoot } from '../harness.mjs';
import { makeFiles, openWorkbench } from './workbench-page.mjs';

const shots = join(repoRoot, 'build', 'screenshots');

let built;
let logo;
before(async () => {
  // Noise does not compress: a PNG of about 1.6 MB.
  const noise = execFileSync('convert', ['-seed', '5', '-size', '730x730', 'xc:', '+noise', 'Random', '-alpha', 'off', '-depth', '8', 'png:-'], { maxBuffer: 1 << 24 });
  logo = makeFiles({ 'logo.png': noise }).path('logo.png');
  mkdirSync(shots, { recursive: true });
  built = await openWorkbench();
  await built.page.setViewportSize({ width: 1400, height: 900 });
});
after(() => built.close());

const page = () => built.page;
const sidebar = () => page().locator('[data-pane="sidebar"]');
const panel = () => page().locator('fieldset.recipes');
const shownNames = () => panel().locator('.recipe-list .file-name').allTextContents();
const storedNames = () => page().evaluate(() => JSON.parse(localStorage.getItem('quorvane:recipes') ?? '[]').map((r) => r.name));
const alertLines = () => panel().locator('.errors[role="alert"] p').allTextContents();
// A digest of the stored text, so megabytes of it need not cross to the test.
const storedDigest = () =>
  page().evaluate(async () => {
    const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(localStorage.getItem('quorvane:recipes') ?? ''));
    return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
  });

/** Types `name` into the name field and clicks save; waits until the save has ended either way. */
async function saveAs(name) {
  await panel().locator('#recipe-name').fill('');
  await panel().locator('#recipe-name').pressSequentially(name);
  await panel().getByRole('button', { name: '保存当前参数' }).click();
  await page().waitForFunction(() => {
    const field = document.getElementById('recipe-name');
    return field.value === '' || !document.querySelector('fieldset.recipes button.primary').disabled;
  });
}

it('a third recipe with a 1.6 MB logo is refused with a line in either language; a delete makes room for it', async () => {
  const logoSize = statSync(logo).size;
  assert.ok(logoSize > 1_550_000 && logoSize < 1_700_000, `a logo of ${logoSize} bytes`);

  await sidebar().getByRole('tab', { name: '平铺水印' }).click();
  await sidebar().getByRole('button', { name: '图片 logo' }).click();
  const [chooser] = await Promise.all([page().waitForEvent('filechooser'), sidebar().locator('#wm-logo').click()]);
  await chooser.setFiles(logo);
  await sidebar().getByText('尚未选择水印图片', { exact: false }).waitFor({ state: 'detached' });

  await sidebar().getByRole('tab', { name: '配方' }).click();
  await saveAs('R1');
  await saveAs('R2');
  assert.deepEqual(await shownNames(), ['R1', 'R2']);
  assert.deepEqual(await alertLines(), [], 'no line while saves succeed');
  const storedBefore = await storedDigest();

  await saveAs('R3');
  const refused = '⚠ 配方「R3」未保存:本地存储已满。换一张更小的水印图片,或删除不用的配方,可腾出空间。';
  assert.deepEqual(await alertLines(), [refused]);
  assert.deepEqual(await shownNames(), ['R1', 'R2'], 'the list shown does not change');
  assert.equal(await storedDigest(), storedBefore, 'the stored list stays as it was');
  assert.equal(await panel().locator('#recipe-name').inputValue(), 'R3', 'the name stays in its field');
  await page().screenshot({ path: join(shots, 'recipes-refused.png') });

  // The shown line follows the language; the panel stays as it was.
  await page().getByRole('button', { name: 'EN', exact: true }).click();
  assert.deepEqual(await alertLines(), ['⚠ Recipe "R3" was not saved: local storage is full. A smaller watermark logo, or deleting recipes you no longer use, makes room.']);
  await page().screenshot({ path: join(shots, 'recipes-refused-en.png') });
  await page().getByRole('button', { name: '中文', exact: true }).click();

  // A second refusal says so again; deleting one makes room, and the next save of R3 lands.
  await saveAs('R4');
  assert.deepEqual(await alertLines(), [refused.replace('R3', 'R4')]);
  await panel().locator('li.file-item', { hasText: 'R1' }).getByRole('button', { name: '✕' }).click();
  assert.deepEqual(await alertLines(), [], 'a delete that storage takes clears the line');
  assert.deepEqual(await shownNames(), ['R2']);
  await saveAs('R3');
  assert.deepEqual(await alertLines(), []);
  assert.deepEqual(await shownNames(), ['R2', 'R3']);
  assert.deepEqual(await storedNames(), ['R2', 'R3']);
  assert.deepEqual(built.pageErrors, []);
});
