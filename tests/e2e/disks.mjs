// Disks of other kinds for the save tests, each mounted over a fresh folder and gone again with
// `remove()`: FAT32 and exFAT images (through FUSE: this kernel has neither driver), a small tmpfs
// that fills up, and a read-only view of a folder. Mounting needs root and /dev/fuse; `cannotMount`
// says what is missing so a test can say why it is skipped.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const run = (command, args) => execFileSync(command, args, { stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8' }).trim();

/** Why this machine cannot mount the disks, or null when it can. */
export function cannotMount() {
  if (process.getuid?.() !== 0) return 'mounting needs root';
  if (!existsSync('/dev/fuse')) return 'no /dev/fuse, so no FAT32 or exFAT through FUSE';
  if (!existsSync('/dev/loop-control')) return 'no /dev/loop-control, so no loop device for exFAT';
  for (const tool of ['mkfs.vfat', 'mkfs.exfat', 'fusefat', 'mount.exfat-fuse', 'losetup'])
    try {
      run('sh', ['-c', `command -v ${tool}`]);
    } catch {
      return `${tool} is missing (scripts/setup installs it)`;
    }
  // Root in a container may still be refused a mount.
  const probe = mkdtempSync(join(tmpdir(), 'velmora-mount-probe-'));
  try {
    run('mount', ['-t', 'tmpfs', '-o', 'size=64k', 'tmpfs', probe]);
    run('umount', [probe]);
  } catch (error) {
    return `mount is refused here: ${error.stderr?.trim() || error.message}`;
  } finally {
    rmSync(probe, { recursive: true, force: true });
  }
  return null;
}

/** A mount over a new folder in `parent`; undone in reverse by `remove()`, the image with it. */
function mounted(parent, kind, mount) {
  const base = mkdtempSync(join(parent, `${kind}-`));
  const path = join(base, 'disk');
  mkdirSync(path);
  const undo = mount(base, path);
  return {
    path,
    remove() {
      // A lazy unmount: the program may still hold the folder open.
      run('umount', ['-l', path]);
      if (typeof undo === 'function') undo();
      rmSync(base, { recursive: true, force: true });
    },
  };
}

/** A 32 MB FAT32 image, mounted read-write by fusefat. */
export function fat32(parent) {
  return mounted(parent, 'fat32', (base, path) => {
    const image = join(base, 'card.img');
    run('truncate', ['-s', '40M', image]);
    run('mkfs.vfat', ['-F', '32', image]);
    run('fusefat', ['-o', 'rw+', image, path]);
  });
}

/** A 32 MB exFAT image on a loop device (exfat-fuse refuses an image file as root). */
export function exfat(parent) {
  return mounted(parent, 'exfat', (base, path) => {
    const image = join(base, 'stick.img');
    run('truncate', ['-s', '32M', image]);
    run('mkfs.exfat', [image]);
    const device = run('losetup', ['-f', '--show', image]);
    try {
      run('mount.exfat-fuse', [device, path]);
    } catch (error) {
      run('losetup', ['-d', device]);
      throw error;
    }
    return () => run('losetup', ['-d', device]);
  });
}

/** A tmpfs of `size` ("5m"), which a save fills. */
export function smallTmpfs(parent, size) {
  return mounted(parent, 'tmpfs', (_, path) => run('mount', ['-t', 'tmpfs', '-o', `size=${size}`, 'tmpfs', path]));
}

/** A read-only view of a new, empty folder. */
export function readOnly(parent) {
  return mounted(parent, 'read-only', (base, path) => {
    const source = join(base, 'source');
    mkdirSync(source);
    run('mount', ['--bind', source, path]);
    run('mount', ['-o', 'remount,bind,ro', path]);
  });
}
