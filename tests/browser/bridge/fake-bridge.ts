// Stands in for the shell's bridge script inside the test page: every call goes to the test's
// Node side (`window.fakeShell`), bytes carried as base64 as the real transport carries them.
import type { InvokePayload, InvokeOptions } from '../../../web/bridge/native-invoke';
import { base64Of } from '../page-tools';

interface FakeReply {
  value?: unknown;
  bytes?: string;
  error?: string;
}

declare global {
  interface Window {
    fakeShell(command: string, body: { args?: unknown; bytes?: string }, options: InvokeOptions): Promise<FakeReply>;
  }
}

export function installFakeBridge(): void {
  window.velmoraNative = {
    os: 'linux',
    async invoke(command: string, payload?: InvokePayload, options?: InvokeOptions) {
      const body =
        payload instanceof Blob
          ? { bytes: await base64Of(payload) }
          : payload instanceof Uint8Array
            ? { bytes: await base64Of(new Blob([payload as Uint8Array<ArrayBuffer>])) }
            : { args: payload };
      const reply = await window.fakeShell(command, body, options ?? {});
      if (reply.error !== undefined) throw reply.error;
      if (reply.bytes !== undefined) return Uint8Array.from(atob(reply.bytes), (c) => c.charCodeAt(0));
      return reply.value;
    },
  };
}
