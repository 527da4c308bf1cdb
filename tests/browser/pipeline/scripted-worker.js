// A stand-in pipeline worker whose replies the test page controls: the file's name says
// what it does ("fail-", "crash-", "stale-" or anything else for success), and with
// options.hold it waits for the page to release its request on a broadcast channel. Asked to,
// it first waits for the page to admit its file's declared pixels, as the real worker does.
const channel = new BroadcastChannel('scripted-worker');
const waiting = new Map();

channel.onmessage = (event) => {
  const release = waiting.get(event.data.release);
  if (release !== undefined) {
    waiting.delete(event.data.release);
    release();
  }
};

function answer({ id, index, file }) {
  const name = file.name;
  if (name.startsWith('fail-')) return postMessage({ id, ok: false, error: `failed ${name}` });
  if (name.startsWith('crash-')) {
    setTimeout(() => {
      throw new Error(`crashed on ${name}`);
    });
    return undefined;
  }
  const result = { name, sourceName: name, originalSize: file.size, blob: file, width: 1, height: 1, format: 'image/png', index };
  if (name.startsWith('stale-')) postMessage({ id: id - 1, ok: true, result: { ...result, name: 'stale' } });
  return postMessage({ id, ok: true, result });
}

// The pixels a file's PNG header declares, or an ordinary photo's when it has none, as the real
// worker asks the page's budget for them before it decodes.
async function declaredPixels(file) {
  const head = new Uint8Array(await file.slice(0, 24).arrayBuffer());
  const isPng = head.length >= 24 && head[0] === 0x89 && String.fromCharCode(...head.subarray(12, 16)) === 'IHDR';
  const view = new DataView(head.buffer);
  return isPng ? view.getUint32(16) * view.getUint32(20) : 12_000_000;
}

const admissions = new Map();

function serve(request) {
  if (!request.options.hold) return answer(request);
  waiting.set(request.id, () => answer(request));
  channel.postMessage({ held: request.id, name: request.file.name });
  return undefined;
}

onmessage = async (event) => {
  const message = event.data;
  if (message.admitted === true) {
    admissions.get(message.id)?.();
    admissions.delete(message.id);
    return;
  }
  if (message.admission === true) {
    const admitted = new Promise((resolve) => admissions.set(message.id, resolve));
    postMessage({ id: message.id, admit: await declaredPixels(message.file) });
    await admitted;
  }
  serve(message);
};
