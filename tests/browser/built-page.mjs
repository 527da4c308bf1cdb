// Serves the built page (dist/) as plain static files, so tests reach the real built
// worker script and HEIC module the way the shell serves them: no bundler in between.
import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { launchChromium, repoRoot } from './harness.mjs';

const builtDist = join(repoRoot, 'dist');
const mimeTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };

/** The built index.html in Chromium; `requested` lists every path the page asked for. */
export async function openBuiltPage({ distDir = builtDist } = {}) {
  if (!existsSync(join(distDir, 'index.html'))) throw new Error('dist/ is missing: run scripts/build-page first');
  const requested = [];
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '') || 'index.html';
    requested.push(path);
    const file = join(distDir, path);
    if (!file.startsWith(distDir) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mimeTypes[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await launchChromium();
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error));
  // Playwright turns chooser interception on only when a listener is added, without waiting
  // for it; a key press right after waitForEvent('filechooser') can open an uncaught chooser.
  // A standing listener keeps interception on for the whole page.
  page.on('filechooser', () => {});
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  return {
    page,
    pageErrors,
    requested,
    profile: browser.profile,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
