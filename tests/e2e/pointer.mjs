// Input for the real program's page: its remote pages take pointer and key input, but not
// the driver's locator actions, which need a script this engine version cannot run.

/**
 * The centre, in page pixels, of the first element of `selector` whose trimmed text is `text`
 * (or holds it, with `partial`; any element when `text` is absent), scrolled into view.
 */
export async function centreOf(page, selector, text, { partial = false } = {}) {
  const centre = await page.evaluate(
    ({ selector, text, partial }) => {
      const matches = (e) => text === undefined || (partial ? e.textContent.includes(text) : e.textContent.trim() === text);
      const element = [...document.querySelectorAll(selector)].find(matches);
      if (element === undefined) return null;
      element.scrollIntoView({ block: 'center', inline: 'center' });
      const box = element.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    },
    { selector, text, partial },
  );
  if (centre === null) throw new Error(`nothing to click: ${selector} ${text ?? ''}`);
  return centre;
}

/** Clicks, with the real pointer, the first element of `selector` whose trimmed text is `text` (any when absent). */
export async function clickOn(page, selector, text) {
  await page.mouse.click(...(await centreOf(page, selector, text)));
}

/** Clicks into a text or number field, selects what it holds and types `text` over it. */
export async function typeInto(page, selector, text) {
  await clickOn(page, selector);
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
}

/** Steps a closed select with the arrow keys, as a person at the keyboard. */
export async function stepSelect(page, selector, steps) {
  await page.evaluate((selector) => document.querySelector(selector).focus(), selector);
  for (let i = 0; i < steps; i++) await page.keyboard.press('ArrowDown');
}
