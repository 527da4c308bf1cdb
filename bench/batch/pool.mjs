// Runs a tool over many inputs, a fixed number of processes at a time.
import { spawn } from 'node:child_process';

/**
 * Runs `jobs` (argument lists for `command`) at most `parallel` at a time; resolves when all
 * have exited 0. `onStart`/`onExit` see each child's pid (the memory sampler follows them).
 */
export function runPool(command, jobs, parallel, { onStart, onExit } = {}) {
  let next = 0;
  const one = () =>
    new Promise((resolve, reject) => {
      const args = jobs[next++];
      const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
      onStart?.(child.pid);
      let stderr = '';
      child.stderr.on('data', (d) => (stderr += d));
      child.on('exit', (code) => {
        onExit?.(child.pid);
        code === 0 ? resolve() : reject(new Error(`${command} ${args.join(' ')}: exit ${code}\n${stderr}`));
      });
    });
  const lane = async () => {
    while (next < jobs.length) await one();
  };
  return Promise.all(Array.from({ length: Math.min(parallel, jobs.length) }, lane));
}
