// Runs in the test page: records every object URL made and revoked, passing each call on.

export interface ObjectUrlRecord {
  url: string;
  type: string;
  size: number;
  createdAt: number;
  revokedAt?: number;
}

const records: ObjectUrlRecord[] = [];
const waiting = new Map<string, () => void>();
let installed = false;

export function watchObjectUrls(): void {
  if (installed) return;
  installed = true;
  const create = URL.createObjectURL.bind(URL);
  const revoke = URL.revokeObjectURL.bind(URL);
  URL.createObjectURL = (object: Blob | MediaSource) => {
    const url = create(object);
    const blob = object instanceof Blob ? object : new Blob();
    records.push({ url, type: blob.type, size: blob.size, createdAt: performance.now() });
    return url;
  };
  URL.revokeObjectURL = (url: string) => {
    revoke(url);
    const record = records.find((r) => r.url === url);
    if (record !== undefined) record.revokedAt = performance.now();
    waiting.get(url)?.();
  };
}

export function objectUrls(): ObjectUrlRecord[] {
  return records.map((r) => ({ ...r }));
}

export function whenRevoked(url: string): Promise<void> {
  if (records.find((r) => r.url === url)?.revokedAt !== undefined) return Promise.resolve();
  return new Promise((resolve) => waiting.set(url, resolve));
}
