// One opening for the sidebar's panel tests: the host page, a language, and readers.
import { openHarness, reactPackages } from '../../harness.mjs';

export async function openPanelHarness() {
  const harness = await openHarness({ prebundle: reactPackages });
  const { page } = harness;
  return {
    ...harness,
    /** A fresh page with `lang` stored and `name` mounted on `options`. */
    async mount(name, options, { lang = 'zh', extras = {} } = {}) {
      await page.reload();
      await page.evaluate(
        async ({ name, options, lang, extras }) => {
          localStorage.setItem('quorvane:lang', lang);
          const host = await import('/tests/browser/workbench/sidebar/panel-host.tsx');
          host.mount(name, options, extras);
        },
        { name, options, lang, extras },
      );
    },
    read: () => page.evaluate(async () => (await import('/tests/browser/workbench/sidebar/panel-host.tsx')).read()),
    options: async () => (await page.evaluate(async () => (await import('/tests/browser/workbench/sidebar/panel-host.tsx')).read())).options,
    replaceOptions: (options) =>
      page.evaluate(async (options) => (await import('/tests/browser/workbench/sidebar/panel-host.tsx')).replaceOptions(options), options),
    setProps: (extras) => page.evaluate(async (extras) => (await import('/tests/browser/workbench/sidebar/panel-host.tsx')).setProps(extras), extras),
    /** Bold values of the field labels, in order. */
    shownValues: () => page.$$eval('.field > label > b', (bold) => bold.map((b) => b.textContent)),
    button: (name) => page.getByRole('button', { name, exact: true }),
    /** Every change replaced its one member, and no frozen record was written to. */
    async assertCleanChanges(assert) {
      const { changes } = await this.read();
      for (const change of changes) {
        assert.equal(change.replaced.length, 1, `a change replaced ${change.replaced}`);
        assert.equal(change.othersKept, true);
      }
      assert.deepEqual(harness.pageErrors.splice(0), []);
    },
    /** Presses `key` on the control `selector` `times` times, as a person at the keyboard. */
    async press(selector, key, times = 1) {
      await page.focus(selector);
      for (let i = 0; i < times; i++) await page.keyboard.press(key);
    },
    activeButtons: () => page.$$eval('button.active', (buttons) => buttons.map((b) => b.textContent)),
  };
}

/** The same opening for the whole sidebar under its stand-in root (sidebar-host.tsx). */
export async function openSidebarHarness() {
  const harness = await openHarness({ prebundle: reactPackages });
  const { page } = harness;
  const hostModule = '/tests/browser/workbench/sidebar/sidebar-host.tsx';
  return {
    ...harness,
    /** A fresh page with `lang` stored and the sidebar mounted with `initial` root inputs. */
    async mount(initial = {}, lang = 'zh') {
      await page.reload();
      await page.evaluate(
        async ({ hostModule, initial, lang }) => {
          localStorage.setItem('quorvane:lang', lang);
          (await import(hostModule)).mount(initial);
        },
        { hostModule, initial, lang },
      );
    },
    set: (outside) => page.evaluate(async ({ hostModule, outside }) => (await import(hostModule)).set(outside), { hostModule, outside }),
    read: () => page.evaluate(async (hostModule) => (await import(hostModule)).read(), hostModule),
  };
}
