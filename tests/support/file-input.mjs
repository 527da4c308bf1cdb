// Hands files on disk to a page's file input over CDP DOM.setFileInputFiles, so the files stay
// disk-backed: the page reads them from disk as it needs them, and nothing is copied into it
// first (which would not scale to large batches). The input fires its change event as after a
// file chooser.

/** Sets the files of the page's first element matching `selector` (a file input). */
export async function setDiskFiles(page, selector, paths) {
  const session = await page.context().newCDPSession(page);
  try {
    const { result } = await session.send('Runtime.evaluate', { expression: `document.querySelector(${JSON.stringify(selector)})` });
    if (result.objectId === undefined) throw new Error(`no element ${selector}`);
    await session.send('DOM.setFileInputFiles', { files: paths, objectId: result.objectId });
  } finally {
    await session.detach();
  }
}

/** Adds a hidden file input with the given id holding the files. */
export async function addDiskFiles(page, id, paths) {
  await page.evaluate((id) => {
    const input = Object.assign(document.createElement('input'), { type: 'file', multiple: true, id });
    input.style.display = 'none';
    document.body.append(input);
  }, id);
  await setDiskFiles(page, `#${id}`, paths);
}
