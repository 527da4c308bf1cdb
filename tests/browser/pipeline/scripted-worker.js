// A stand-in pipeline worker whose replies the test page controls: the file's name says
// what it does ("fail-", "crash-", "stale-" or anything else for success), and with
// options.hold it waits for the page to release its request on a broadcast channel.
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

onmessage = (event) => {
  const request = event.data;
  if (!request.options.hold) return answer(request);
  waiting.set(request.id, () => answer(request));
  channel.postMessage({ held: request.id, name: request.file.name });
  return undefined;
};
