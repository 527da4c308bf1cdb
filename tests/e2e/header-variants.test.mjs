// BMPs of every header size and GIFs whose first frame and screen differ, chosen in the real
// program and run as PNG: each reaches this engine's decoder and comes out at its true size;
// none is refused by a misread header.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { clickOn } from './pointer.mjs';
import { workbenchForTests } from './workbench-for-tests.mjs';

const program = workbenchForTests();

function inputs(dir) {
  const writer = fileURLToPath(new URL('../support/header-variants.py', import.meta.url));
  return JSON.parse(execFileSync('python3', [writer, dir], { encoding: 'utf8' }));
}

test('every BMP header size and GIF frame layout comes out of a run at its true size', { timeout: 180_000 }, async () => {
  const { page } = program.app;
  const variants = inputs(program.home.home);
  await page.setInputFiles(
    '.dropzone input[type="file"]',
    variants.map(([name]) => join(program.home.home, name)),
  );
  await clickOn(page, 'button', 'PNG');
  await clickOn(page, 'button', `⚡ 开始处理(${variants.length} 张)`);
  // The report replaces the progress once the run has ended.
  await page.waitForFunction(() => document.querySelector('.results h3') !== null, null, { timeout: 120_000 });
  await clickOn(page, '.results button.link');
  const shown = await page.evaluate(() => [
    ...[...document.querySelectorAll('.results-list li')].map((row) => `${row.querySelector('.file-name').textContent} ${row.querySelector('.file-meta').textContent}`),
    ...[...document.querySelectorAll('.results .errors p')].map((line) => line.textContent),
  ]);
  const png = (name) => name.replace(/\.\w+$/, '.png');
  const refusal = ([name, width, height]) => {
    // Wider than any canvas: refused, by its true size, before it is decoded.
    if (width > 32767) return `⚠ ${name}:图片尺寸 ${width}×${height} 超出画布上限(每边最多 32767 像素,总共最多 268,435,456 像素),任何输出格式都无法保存`;
    // This engine's decoder takes no top-down OS/2 2.x bitmap (that format's heights are unsigned).
    if (/^bmp-(16|64)-top-down/.test(name)) return `⚠ ${name}:无法解码图片:The source image could not be decoded.`;
    return undefined;
  };
  const expected = [
    ...variants.filter((variant) => refusal(variant) === undefined).map(([name, width, height]) => `${png(name)} ${width}×${height}`),
    ...variants.map(refusal).filter((line) => line !== undefined),
  ];
  assert.deepEqual(shown, expected);
});
