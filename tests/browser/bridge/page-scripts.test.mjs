import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openHarness, repoRoot } from '../harness.mjs';

let harness;
const nativeDialogs = [];
before(async () => {
  harness = await openHarness();
  harness.page.on('dialog', (dialog) => {
    nativeDialogs.push(dialog.type());
    dialog.dismiss();
  });
  await harness.page.evaluate(
    (scripts) => {
      window.sentCommands = [];
      window.velmoraNative = {
        invoke: async (command, args) => {
          window.sentCommands.push([command, args]);
          return null;
        },
      };
      for (const script of scripts) new Function(script)();
      // Stands after the scripts: records what reached the page's own handling, and keeps the page here.
      document.addEventListener('click', (event) => {
        window.lastClickTakenOver = event.defaultPrevented;
        event.preventDefault();
      });
    },
    ['dialog', 'opener'].map((group) => readFileSync(join(repoRoot, `src/plugins/${group}/page-script.js`), 'utf8')),
  );
});
after(() => harness.close());

function sent(page, run) {
  return page.evaluate(async (run) => {
    window.sentCommands = [];
    const value = await new Function(`return (${run})()`)();
    return { value, commands: window.sentCommands, takenOver: window.lastClickTakenOver };
  }, run.toString());
}

describe('dialog page script', () => {
  it('sends alert text as a native message and never shows the page box', async () => {
    const out = await sent(harness.page, () => window.alert('图片已保存'));
    assert.deepEqual(out.commands, [['plugin:dialog|message', { message: '图片已保存' }]]);
    assert.equal(out.value, undefined);
    assert.deepEqual(nativeDialogs, []);
  });

  it('sends confirm to the shell and answers false, since the shell refuses it', async () => {
    const out = await sent(harness.page, () => window.confirm('Delete?'));
    assert.deepEqual(out.commands, [['plugin:dialog|confirm', { message: 'Delete?' }]]);
    assert.equal(out.value, false);
    assert.deepEqual(nativeDialogs, []);
  });
});

describe('opener page script', () => {
  const cases = [
    ['a new-window https link', { href: 'https://example.com/a?b=1', target: '_blank' }, {}, true],
    ['a ctrl-clicked http link', { href: 'http://example.com/' }, { ctrlKey: true }, true],
    ['a shift-clicked mail link', { href: 'mailto:a@example.com' }, { shiftKey: true }, true],
    ['a new-window phone link', { href: 'tel:+49301234' }, {}, true, '_blank'],
    ['a plain click on a link', { href: 'https://example.com/' }, {}, false],
    ['a middle-button click', { href: 'https://example.com/', target: '_blank' }, { button: 1 }, false],
    ['a new-window file link', { href: 'file:///etc/passwd', target: '_blank' }, {}, false],
    ['a new-window javascript link', { href: 'javascript:void(0)', target: '_blank' }, {}, false],
  ];
  for (const [title, attributes, modifiers, opened, target] of cases) {
    it(`${opened ? 'opens' : 'leaves alone'} ${title}`, async () => {
      const out = await harness.page.evaluate(
        ({ attributes, modifiers, target }) => {
          window.sentCommands = [];
          const link = Object.assign(document.createElement('a'), attributes, target ? { target } : {});
          const label = document.createElement('span');
          label.textContent = 'link';
          link.append(label);
          document.body.append(link);
          label.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, ...modifiers }));
          link.remove();
          return { commands: window.sentCommands, takenOver: window.lastClickTakenOver, href: link.href };
        },
        { attributes, modifiers, target },
      );
      assert.deepEqual(out.commands, opened ? [['plugin:opener|open_url', { url: out.href }]] : []);
      assert.equal(out.takenOver, opened);
    });
  }
});
