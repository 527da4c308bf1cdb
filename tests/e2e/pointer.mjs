// Input for the real program's page: its remote pages take pointer and key input, but not
// the driver's locator actions, which need a script this engine version cannot run.

/** Clicks, with the real pointer, the first element of `selector` whose trimmed text is `text` (any when absent). */
export async function clickOn(page, selector, text) {
  const centre = await page.evaluate(
    ({ selector, text }) => {
      const element = [...document.querySelectorAll(selector)].find((e) => text === undefined || e.textContent.trim() === text);
      if (element === undefined) return null;
      element.scrollIntoView({ block: 'center' });
      const box = element.getBoundingClientRect();
      return [box.x + box.width / 2, box.y + box.height / 2];
    },
    { selector, text },
  );
  if (centre === null) throw new Error(`nothing to click: ${selector} ${text ?? ''}`);
  await page.mouse.click(...centre);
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
