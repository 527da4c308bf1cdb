// Keeps every blob the page makes an object URL for, by URL, so a test can read back what an
// image element shows.
export function keepShownBlobs(page) {
  return page.evaluate(() => {
    const create = URL.createObjectURL.bind(URL);
    globalThis.shownBlobs = new Map();
    URL.createObjectURL = (blob) => {
      const url = create(blob);
      globalThis.shownBlobs.set(url, blob);
      return url;
    };
  });
}
