#!/usr/bin/env python3
"""A file system that never answers a read: mounts at argv[1] one regular file "stalled.png"
whose bytes never come, so a read of it waits until the reader gets a signal. Needs root and
/dev/fuse. Prints "ready" once mounted; unmounts when it gets SIGTERM."""
import ctypes
import errno
import os
import signal
import stat
import struct
import sys

LOOKUP, FORGET, GETATTR, OPEN, READ, RELEASE, FLUSH, INIT, INTERRUPT, BATCH_FORGET = (
    1, 2, 3, 14, 15, 18, 25, 26, 36, 42)
ROOT, FILE = 1, 2
NAME = b"stalled.png"
SIZE = 4096

libc = ctypes.CDLL("libc.so.6", use_errno=True)
target = sys.argv[1]
device = os.open("/dev/fuse", os.O_RDWR)
options = f"fd={device},rootmode=40000,user_id=0,group_id=0".encode()
if libc.mount(b"velmora-stalled", target.encode(), b"fuse", 6, options) != 0:  # MS_NOSUID | MS_NODEV
    sys.exit(f"mount failed: {os.strerror(ctypes.get_errno())}")


def unmount(*_):
    libc.umount2(target.encode(), 2)  # MNT_DETACH
    os._exit(0)


signal.signal(signal.SIGTERM, unmount)


def attr(node):
    mode = (stat.S_IFDIR | 0o755) if node == ROOT else (stat.S_IFREG | 0o644)
    size = 0 if node == ROOT else SIZE
    # ino size blocks atime mtime ctime, three nanosecond fields, mode nlink uid gid rdev blksize flags
    return struct.pack("<6Q10I", node, size, (size + 511) // 512, 0, 0, 0, 0, 0, 0, mode, 1, 0, 0, 0, 4096, 0)


def reply(unique, error=0, payload=b""):
    os.write(device, struct.pack("<IiQ", 16 + len(payload), -error, unique) + payload)


while True:
    try:
        request = os.read(device, 1 << 21)
    except OSError as failure:
        if failure.errno in (errno.EINTR, errno.ENOENT):
            continue
        break  # ENODEV: unmounted
    _, opcode, unique, node = struct.unpack_from("<IIQQ", request)
    body = request[40:]
    if opcode == INIT:
        major, minor = struct.unpack_from("<II", body)
        print("ready", flush=True)
        # major minor readahead flags, background congestion, max_write time_gran, pages alignment, flags2, unused
        reply(unique, 0, struct.pack("<4I2H2I2HI7I", 7, 31, 65536, 0, 16, 12, 65536, 1, 16, 0, 0, *[0] * 7))
    elif opcode == LOOKUP:
        if node == ROOT and body.rstrip(b"\0") == NAME:
            reply(unique, 0, struct.pack("<4Q2I", FILE, 0, 60, 60, 0, 0) + attr(FILE))
        else:
            reply(unique, errno.ENOENT)
    elif opcode == GETATTR:
        reply(unique, 0, struct.pack("<QII", 60, 0, 0) + attr(node))
    elif opcode == OPEN:
        reply(unique, 0, struct.pack("<QII", 1, 0, 0))
    elif opcode == INTERRUPT:
        # The reader got a signal (it is being killed): its read ends, as any FUSE server does it.
        (interrupted,) = struct.unpack_from("<Q", body)
        reply(interrupted, errno.EINTR)
    elif opcode in (READ, FORGET, BATCH_FORGET):
        pass  # a read is never answered by itself; forgets take no answer
    elif opcode in (RELEASE, FLUSH):
        reply(unique)
    else:
        reply(unique, errno.ENOSYS)
