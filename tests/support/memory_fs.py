#!/usr/bin/python3
"""A small file system in memory, mounted with FUSE (Debian's python3-fusepy),
for the tests of saving on file systems that behave unlike the usual ones.

  memory_fs.py MOUNTPOINT [--name-max N] [--fail-renames]

--name-max N: names are limited to N bytes (statfs says so, and a longer
name is refused with ENAMETOOLONG, as such file systems do). --fail-renames:
every rename fails with EIO. Files have no unnamed form (O_TMPFILE is not
offered by FUSE). The mount is ready once "ready" is printed; the process
runs until it is unmounted (or gets SIGTERM). Exit code 77 when FUSE cannot
be used here.
"""

import argparse
import errno
import stat
import sys
import time

try:
    import fusepy
except ImportError:
    print("python3-fusepy is not installed", file=sys.stderr)
    sys.exit(77)


class MemoryFs(fusepy.Operations):
    def __init__(self, name_max, fail_renames):
        now = time.time()
        self.name_max = name_max
        self.fail_renames = fail_renames
        self.nodes = {"/": self.node(stat.S_IFDIR | 0o777, now)}
        self.data = {}

    @staticmethod
    def node(mode, now):
        return {"st_mode": mode, "st_nlink": 2 if stat.S_ISDIR(mode) else 1, "st_uid": 0, "st_gid": 0,
                "st_size": 0, "st_atime": now, "st_mtime": now, "st_ctime": now}

    def check_name(self, path):
        if len(path.rsplit("/", 1)[-1].encode()) > self.name_max:
            raise fusepy.FuseOSError(errno.ENAMETOOLONG)

    def lookup(self, path):
        if path not in self.nodes:
            raise fusepy.FuseOSError(errno.ENOENT)
        return self.nodes[path]

    def init(self, path):
        print("ready", flush=True)

    def getattr(self, path, fh=None):
        self.check_name(path)
        return dict(self.lookup(path))

    def readdir(self, path, fh):
        prefix = path.rstrip("/") + "/"
        names = [p[len(prefix):] for p in self.nodes if p != path and p.startswith(prefix)]
        return [".", ".."] + [n for n in names if "/" not in n]

    def statfs(self, path):
        return {"f_bsize": 4096, "f_frsize": 4096, "f_blocks": 1 << 20, "f_bfree": 1 << 19,
                "f_bavail": 1 << 19, "f_files": 1 << 16, "f_ffree": 1 << 15, "f_namemax": self.name_max}

    def access(self, path, amode):
        self.lookup(path)
        return 0

    def create(self, path, mode, fi=None):
        self.check_name(path)
        if path in self.nodes:
            raise fusepy.FuseOSError(errno.EEXIST)
        self.nodes[path] = self.node(stat.S_IFREG | (mode & 0o7777), time.time())
        self.data[path] = b""
        return 0

    def mkdir(self, path, mode):
        self.check_name(path)
        self.nodes[path] = self.node(stat.S_IFDIR | (mode & 0o7777), time.time())

    def open(self, path, flags):
        self.lookup(path)
        return 0

    def read(self, path, size, offset, fh):
        return self.data.get(path, b"")[offset:offset + size]

    def write(self, path, data, offset, fh):
        old = self.data.get(path, b"")
        self.data[path] = old[:offset].ljust(offset, b"\0") + data + old[offset + len(data):]
        self.nodes[path]["st_size"] = len(self.data[path])
        return len(data)

    def truncate(self, path, length, fh=None):
        self.data[path] = self.data.get(path, b"")[:length].ljust(length, b"\0")
        self.nodes[path]["st_size"] = length

    def chmod(self, path, mode):
        node = self.lookup(path)
        node["st_mode"] = (node["st_mode"] & ~0o7777) | (mode & 0o7777)
        return 0

    def chown(self, path, uid, gid):
        node = self.lookup(path)
        if uid != -1 and uid != 0xFFFFFFFF:
            node["st_uid"] = uid
        if gid != -1 and gid != 0xFFFFFFFF:
            node["st_gid"] = gid

    def utimens(self, path, times=None):
        self.lookup(path)

    def unlink(self, path):
        self.lookup(path)
        del self.nodes[path]
        self.data.pop(path, None)

    def rmdir(self, path):
        self.lookup(path)
        del self.nodes[path]

    def rename(self, old, new):
        if self.fail_renames:
            raise fusepy.FuseOSError(errno.EIO)
        self.check_name(new)
        self.nodes[new] = self.nodes.pop(self.lookup(old) and old)
        if old in self.data:
            self.data[new] = self.data.pop(old)

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mountpoint")
    parser.add_argument("--name-max", type=int, default=255)
    parser.add_argument("--fail-renames", action="store_true")
    args = parser.parse_args()
    try:
        fusepy.FUSE(MemoryFs(args.name_max, args.fail_renames), args.mountpoint, foreground=True,
                    nothreads=True, default_permissions=True, allow_other=True)
    except RuntimeError as error:
        print("FUSE cannot be mounted here: %s" % error, file=sys.stderr)
        sys.exit(77)


if __name__ == "__main__":
    main()
