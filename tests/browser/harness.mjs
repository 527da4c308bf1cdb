// Starts a development server over the repository and Debian's Chromium, so tests
// can import the page's own modules into a real web engine.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from 'vite';
import { chromium } from 'playwright-core';

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'velmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
  });
  return {
    context,
    profile,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** What a page module needs prebundled to render React components. */
export const reactPackages = ['react', 'react/jsx-dev-runtime', 'react-dom', 'react-dom/client'];

/**
 * A page on the development server; `page.evaluate` may import '/web/...' modules.
 * `prebundle` names CommonJS packages (React) that the page's modules import.
 */
export async function openHarness({ prebundle = [] } = {}) {
  const server = await createServer({
    configFile: false,
    root: repoRoot,
    logLevel: 'error',
    server: { port: 0, host: '127.0.0.1', hmr: false, watch: null },
    optimizeDeps: { noDiscovery: true, include: prebundle },
  });
  await server.listen();
  const { port } = server.httpServer.address();
  const browser = await launchChromium();
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error));
  await page.goto(`http://127.0.0.1:${port}/tests/browser/blank.html`);
  return {
    page,
    pageErrors,
    origin: `http://127.0.0.1:${port}`,
    profile: browser.profile,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}
