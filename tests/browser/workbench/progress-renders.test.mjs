// What a run's progress steps render again in the built page: elements whose props React replaced
// in a commit, seen through the hook React offers developer tools, during a real run of real files.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { makeFiles, openWorkbench } from './workbench-page.mjs';

// Installed before React loads: after each commit, every DOM element whose props object is new
// since the last commit was rendered again in it (a memoised part that bailed out keeps its props).
function installRenderProbe() {
  const lastProps = new WeakMap();
  const probe = { recording: false, commits: [] };
  const walk = (fiber, rendered) => {
    for (let node = fiber; node !== null; node = node.sibling) {
      if (typeof node.type === 'string' && node.stateNode instanceof Element) {
        if (lastProps.has(node.stateNode) && lastProps.get(node.stateNode) !== node.memoizedProps) rendered.push(node.stateNode);
        lastProps.set(node.stateNode, node.memoizedProps);
      }
      if (node.child !== null) walk(node.child, rendered);
    }
  };
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    isDisabled: false,
    renderers: new Map(),
    inject: () => 1,
    checkDCE: () => {},
    onCommitFiberUnmount: () => {},
    onPostCommitFiberRoot: () => {},
    onCommitFiberRoot(_id, root) {
      const rendered = [];
      walk(root.current, rendered);
      if (!probe.recording) return;
      const inside = (selector) => rendered.filter((element) => element.closest(selector) !== null).length;
      probe.commits.push({
        progress: document.querySelector('.progress-bar > *')?.style.width ?? null,
        // Inside the panes' bodies, not the bodies themselves: the root's own layout renders with every state.
        rail: inside('[data-pane="rail"] .pane-body > *'),
        canvas: inside('[data-pane="canvas"] .pane-body > *'),
        panel: inside('[data-pane="sidebar"] .panel > *, [data-pane="sidebar"] .mode-switch, [data-pane="sidebar"] .tabs'),
        topBar: inside('.topbar'),
        foot: inside('[data-pane="sidebar"] .pane-foot'),
      });
    },
  };
  window.renderProbe = probe;
}

let built;
let files;
before(async () => {
  built = await openWorkbench();
  await built.page.addInitScript(installRenderProbe);
  files = makeFiles(Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`photo-${i + 1}.jpg`, { width: 600 + i * 20, height: 400 }])));
});
after(() => built.close());

describe('a run in the built page', () => {
  it('renders at each progress step the progress alone, not the rail, the canvas, the open panel or the top bar', async () => {
    await built.reset();
    const [chooser] = await Promise.all([built.page.waitForEvent('filechooser'), built.page.click('.dropzone')]);
    await chooser.setFiles(Array.from({ length: 12 }, (_, i) => files.path(`photo-${i + 1}.jpg`)));
    await built.page.waitForFunction(() => document.querySelectorAll('.file-list > li').length === 12);
    // Settled: the thumbnails, the canvas's live preview and both its pictures on show.
    await built.page.waitForFunction(
      () =>
        document.querySelectorAll('img.file-thumb').length === 12 &&
        document.querySelector('.canvas-meta')?.textContent.includes('实时') &&
        document.querySelector('.rendering-hint') === null &&
        [...document.querySelectorAll('.compare img')].filter((img) => img.complete && img.naturalWidth > 0).length === 2,
    );
    await built.page.evaluate(() => (window.renderProbe.recording = true));
    await built.page.click('[data-pane="sidebar"] .pane-foot button.primary');
    await built.page.waitForSelector('[data-pane="rail"] .pane-foot .results', { timeout: 60000 });
    const commits = await built.page.evaluate(() => {
      window.renderProbe.recording = false;
      return window.renderProbe.commits;
    });
    // The steps between the run's first state and its end: the bar is shown and has moved.
    const steps = commits.filter((commit) => commit.progress !== null).slice(1);
    assert.ok(steps.length >= 3, `progress steps seen: ${JSON.stringify(commits)}`);
    assert.ok(steps.every((step) => step.foot > 0), 'each step renders the progress bar');
    const elsewhere = steps.filter((step) => step.rail + step.canvas + step.panel + step.topBar > 0);
    assert.deepEqual(elsewhere, []);
  });
});
