import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The shell's asset table knows the built files by these exact names,
// so none of them may carry a content hash of the bundler's choosing.
const fixedNames = {
  entryFileNames: 'assets/index-CIeMZ6AT.js',
  // Any chunk but the HEIC module would be a seventh file; the build check catches it.
  chunkFileNames: (chunk: { name: string }) =>
    chunk.name === 'heic-converter' ? 'assets/heic-converter.js' : 'assets/[name]-[hash].js',
  assetFileNames: 'assets/index-BjxuBNTu.css',
};

export default defineConfig({
  root: 'web',
  base: './',
  publicDir: 'public',
  plugins: [react()],
  server: { port: 1420, strictPort: true },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    // The desktop shell's engine is Chromium 102.
    target: 'chrome102',
    modulePreload: false,
    assetsInlineLimit: 0,
    rollupOptions: { output: fixedNames },
  },
  worker: {
    format: 'es',
    rollupOptions: { output: { entryFileNames: 'assets/worker-ByvoPxkz.js' } },
  },
});
