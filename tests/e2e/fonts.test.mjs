// Every character of the interface's texts must come out of the installed fonts as a
// real glyph in the program's own engine, not as the empty box of a missing one.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, launch, repoRoot } from './shell.mjs';

const outDir = join(repoRoot, 'build', 'test-output', 'fonts');

function tableTexts(file) {
  const source = readFileSync(join(repoRoot, 'web/i18n', file), 'utf8');
  return [...source.matchAll(/^\s*'[\w.]+': '((?:[^'\\]|\\.)*)',$/gm)].map((m) => m[1]);
}

// Texts the page shows outside the string tables: the language buttons, the fixed
// labels, the compare knob's arrow and the warning sign of error lines.
const fixedTexts = ['中文', 'EN', 'Language', '素材', '画布', '处理参数', '编辑预览', '处理后(当前参数)', '处理前', '⟷', '⚠ ', 'logo', '无法创建 Canvas 2D 上下文', '读取数据失败', '读取水印图片失败', '选择图片文件夹', '选择保存位置'];

const zh = tableTexts('zh-strings.ts');
const en = tableTexts('en-strings.ts');

let home;
let app;
before(async () => {
  home = freshHome();
  app = await launch(home);
  mkdirSync(outDir, { recursive: true });
});
after(async () => {
  const exit = await app.close();
  home.remove();
  assert.equal(exit.code, 0, exit.stderr);
});

describe('fonts of the interface', { timeout: 120000 }, () => {
  it('reads both string tables whole', () => {
    assert.ok(zh.length >= 170, `only ${zh.length} Chinese texts found`);
    assert.equal(en.length, zh.length);
  });

  it('draws every character of every text with a glyph of an installed font', async () => {
    const characters = [...new Set([...zh, ...en, ...fixedTexts].join('').replace(/\s/g, ''))];
    const missing = await app.page.evaluate((list) => {
      const family = getComputedStyle(document.body).fontFamily;
      const canvas = document.createElement('canvas');
      canvas.width = 64;
      canvas.height = 64;
      const context = canvas.getContext('2d', { willReadFrequently: true });
      const draw = (text, weight) => {
        context.clearRect(0, 0, 64, 64);
        context.font = `${weight} 40px ${family}`;
        context.fillStyle = '#000';
        context.textBaseline = 'middle';
        context.fillText(text, 4, 32);
        return context.getImageData(0, 0, 64, 64).data.join();
      };
      // A code point no font has: what a missing glyph looks like here.
      const missingLooks = { 400: draw('\u{10FFFD}', 400), 600: draw('\u{10FFFD}', 600) };
      return list.filter((c) => [400, 600].some((w) => draw(c, w) === missingLooks[w]));
    }, characters);
    assert.deepEqual(missing, [], `no glyph for ${missing.map((c) => `U+${c.codePointAt(0).toString(16)}`).join(' ')}`);
  });

  it('shows every text in both languages for the eye (screenshot)', async () => {
    // Large enough for all texts at once.
    execFileSync('xdotool', ['windowsize', '--sync', app.windowId, '1900', '1150']);
    await app.page.waitForFunction(() => innerWidth === 1900);
    await app.page.evaluate(({ zh, en, fixedTexts }) => {
      const sheet = document.createElement('div');
      sheet.id = 'font-sheet';
      sheet.style.cssText = 'position:fixed;inset:0;z-index:99;overflow:hidden;background:#fff;columns:4;column-gap:16px;padding:8px;font-size:12px;line-height:1.3';
      for (const text of [...fixedTexts, ...zh, ...en]) {
        const line = document.createElement('div');
        line.textContent = text;
        sheet.append(line);
      }
      document.body.append(sheet);
    }, { zh, en, fixedTexts });
    writeFileSync(join(outDir, 'all-texts.png'), await app.page.screenshot());
    await app.page.evaluate(() => document.getElementById('font-sheet').remove());
  });
});
