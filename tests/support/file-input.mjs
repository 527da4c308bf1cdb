// Hands files on disk to a page as the files of a new, hidden file input.

/**
 * Over CDP DOM.setFileInputFiles, so the files stay disk-backed: the page reads them from disk
 * as it needs them, and nothing is copied into it first (which would not scale to large batches).
 */
export async function addDiskFiles(page, id, paths) {
  const session = await page.context().newCDPSession(page);
  try {
    const { result } = await session.send('Runtime.evaluate', {
      expression: `(() => { const input = Object.assign(document.createElement('input'), { type: 'file', multiple: true, id: ${JSON.stringify(id)} });
        input.style.display = 'none'; document.body.append(input); return input; })()`,
    });
    await session.send('DOM.setFileInputFiles', { files: paths, objectId: result.objectId });
  } finally {
    await session.detach();
  }
}
