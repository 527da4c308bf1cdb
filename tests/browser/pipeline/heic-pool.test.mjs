import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openHarness } from '../harness.mjs';
import { heicFixtures } from '../fixtures.mjs';

let harness;
let heic;
before(async () => {
  heic = heicFixtures();
  harness = await openHarness();
});
after(() => harness.close());

/** Converts the named fixtures at once on up to `workers` workers within a budget of `pixels`; outcomes and worker counts. */
function convertAtOnce(kinds, { workers, pixels }) {
  return harness.page.evaluate(
    async ({ kinds, workers, pixels, fixtures }) => {
      const { heicToPng } = await import('/web/pipeline/heic-converter.ts');
      const { pixelBudget } = await import('/web/pipeline/pixel-budget.ts');
      const limits = { workers, budget: pixelBudget(pixels) };
      const tools = await import('/tests/browser/page-tools.ts');
      const counted = tools.countWorkers();
      try {
        const outcomes = await Promise.allSettled(kinds.map((kind, i) => heicToPng(tools.fileFromBase64(fixtures[kind], `${i}.heic`, ''), limits)));
        const described = [];
        for (const outcome of outcomes) {
          if (outcome.status === 'rejected') described.push('failed');
          else {
            const px = await tools.readPixels(outcome.value);
            described.push(`${await tools.sniff(outcome.value)} ${px.width}x${px.height}`);
          }
        }
        return { described, spawned: counted.spawned, terminated: counted.terminated };
      } finally {
        counted.restore();
      }
    },
    { kinds, workers, pixels, fixtures: heic },
  );
}

describe('the HEIC converter pool', () => {
  it('converts the photos of a run on up to the given number of workers at once, then keeps one', async () => {
    const out = await convertAtOnce(['opaque', 'alpha', 'opaque', 'corrupt', 'opaque'], { workers: 3, pixels: 1e8 });
    assert.deepEqual(out.described, ['png 40x30', 'png 40x30', 'png 40x30', 'failed', 'png 40x30']);
    assert.deepEqual([out.spawned, out.terminated], [3, 2]);
  });

  it('a budget below one photo runs them one after another, and every one still ends', async () => {
    // The kept worker from before serves alone: nothing new starts, nothing waits forever.
    const out = await convertAtOnce(['opaque', 'corrupt', 'alpha', 'opaque'], { workers: 1, pixels: 1 });
    assert.deepEqual(out.described, ['png 40x30', 'failed', 'png 40x30', 'png 40x30']);
    assert.deepEqual([out.spawned, out.terminated], [0, 0]);
    const wide = await convertAtOnce(['opaque', 'opaque', 'opaque'], { workers: 4, pixels: 1 });
    assert.deepEqual(wide.described, ['png 40x30', 'png 40x30', 'png 40x30']);
    assert.deepEqual([wide.spawned, wide.terminated], [2, 2]);
  });
});
