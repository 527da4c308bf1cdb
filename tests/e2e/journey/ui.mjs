// A person's hands on the real program's page: the pointer and the keyboard over CDP.
// The engine cannot run the driver's selector engine, so elements are found by script and
// acted on through real input events at their place on screen.
import { setTimeout as sleep } from 'node:timers/promises';
import { centreOf as pointerCentre } from '../pointer.mjs';

export { typeInto } from '../pointer.mjs';

/** The centre of the first element of `selector` whose text includes `text`, in page pixels. */
export const centreOf = (page, selector, text) => pointerCentre(page, selector, text, { partial: true });

export async function click(page, selector, text) {
  await page.mouse.click(...(await centreOf(page, selector, text)));
}

/** Moves the focused-by-click range input to `value` with the keyboard (Home, then arrow steps). */
export async function setRange(page, selector, value) {
  await click(page, selector);
  const { min, step } = await page.$eval(selector, (el) => ({ min: Number(el.min), step: Number(el.step) || 1 }));
  await page.keyboard.press('Home');
  for (let v = min; v < value; v += step) await page.keyboard.press('ArrowRight');
}

/** Chooses the option of a select whose value is `value`, by keyboard on the focused select. */
export async function chooseOption(page, selector, value) {
  const { index, current } = await page.$eval(selector, (el, value) => ({ index: [...el.options].findIndex((o) => o.value === value), current: el.selectedIndex }), value);
  if (index < 0) throw new Error(`${selector} has no option ${value}`);
  await page.$eval(selector, (el) => el.focus());
  const key = index > current ? 'ArrowDown' : 'ArrowUp';
  for (let i = 0; i < Math.abs(index - current); i++) await page.keyboard.press(key);
  await page.keyboard.press('Tab');
}

/** Waits until `predicate` (run in the page with `arg`) is true. */
export async function until(page, predicate, arg, timeout = 120000) {
  await page.waitForFunction(predicate, arg, { timeout, polling: 100 });
}

/** A drag with the pointer held down from one page point to another, in `steps` moves. */
export async function drag(page, [x0, y0], [x1, y1], steps = 12) {
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
    await sleep(10);
  }
  await page.mouse.up();
}
