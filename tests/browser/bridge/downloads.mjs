// Collects the downloads a page starts while `action` runs: suggested name and saved bytes.
import { readFileSync } from 'node:fs';

export async function downloadsDuring(page, count, action) {
  const downloads = [];
  let stop;
  const arrived = new Promise((resolve, reject) => {
    const guard = setTimeout(() => reject(new Error(`expected ${count} downloads, got ${downloads.length}`)), 30_000);
    const listen = (download) => {
      downloads.push(download);
      if (downloads.length >= count) stop();
    };
    stop = () => {
      clearTimeout(guard);
      page.off('download', listen);
      resolve();
    };
    page.on('download', listen);
  });
  let value;
  try {
    value = await action();
  } catch (error) {
    stop();
    throw error;
  }
  await arrived;
  const files = await Promise.all(downloads.map(async (d) => ({ name: d.suggestedFilename(), bytes: readFileSync(await d.path()) })));
  return { value, files };
}
