import { defineConfig } from 'vitest/config';

export default defineConfig({
  // The pixel tables check large images against one-pixel references: seconds each on a loaded machine.
  test: { include: ['tests/web/**/*.test.ts'], testTimeout: 30_000 },
});
