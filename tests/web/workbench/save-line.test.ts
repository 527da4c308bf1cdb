import { describe, expect, it } from 'vitest';
import type { SaveSummary, UnsavedOutput } from '../../../web/bridge/folder-save';
import { makeTranslator } from '../../../web/i18n/translate';
import { saveLine } from '../../../web/workbench/save-line';

const full = (name: string): UnsavedOutput => ({ name, reason: 'noSpace', message: 'No space left on device (ENOSPC)' });
const summary = (saved: number, renamed: number, unsaved: UnsavedOutput[]): SaveSummary => ({
  folder: '/media/card',
  total: saved + unsaved.length,
  saved,
  renamed,
  unsaved,
});
const names = (count: number, from = 1) => Array.from({ length: count }, (_, i) => `IMG_${String(i + from).padStart(4, '0')}.webp`);

describe('saveLine', () => {
  it.each([
    ['every output saved', summary(3, 0, []), '已保存到 /media/card', 'Saved to /media/card'],
    [
      'every output saved, two beside files already there',
      summary(3, 2, []),
      '已保存到 /media/card,2 个因文件夹里已有同名文件而另取了名字',
      'Saved to /media/card; 2 took a free name beside a file already there',
    ],
    [
      'a full disk: each output not saved is named',
      summary(3, 0, names(9, 4).map(full)),
      `已保存 3/12 个到 /media/card;未保存(磁盘空间不足):${names(9, 4).join('、')}`,
      `Saved 3 of 12 to /media/card; not saved (no space left on the disk): ${names(9, 4).join(', ')}`,
    ],
    [
      'reasons grouped in the order they came, an unknown one with its text',
      summary(0, 1, [
        { name: 'a.webp', reason: 'readOnly', message: 'x (EROFS)' },
        { name: 'b.webp', reason: 'other', message: 'Input/output error (EIO)' },
        { name: 'c.webp', reason: 'readOnly', message: 'x (EROFS)' },
      ]),
      '已保存 0/3 个到 /media/card,1 个因文件夹里已有同名文件而另取了名字;未保存(只读或没有权限):a.webp、c.webp;未保存(其他错误:Input/output error (EIO)):b.webp',
      'Saved 0 of 3 to /media/card; 1 took a free name beside a file already there; not saved (read-only or no permission): a.webp, c.webp; not saved (other error: Input/output error (EIO)): b.webp',
    ],
    [
      'many outputs of one reason: ten names and the count',
      summary(40, 0, names(260).map((name) => ({ name, reason: 'folderGone', message: '(ENOENT)' }))),
      `已保存 40/300 个到 /media/card;未保存(文件夹已不存在):${names(10).join('、')} 等 260 个`,
      `Saved 40 of 300 to /media/card; not saved (the folder is gone): ${names(10).join(', ')} and 260 more`,
    ],
  ])('%s', (_, done, zh, en) => {
    expect(saveLine(makeTranslator('zh'), done)).toBe(zh);
    expect(saveLine(makeTranslator('en'), done)).toBe(en);
  });
});
