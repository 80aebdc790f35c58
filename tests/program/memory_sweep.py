#!/usr/bin/env python3
"""Runs each program on an example with --save files under address-space
limits (ulimit -v) from the smallest at which it starts (below it the loader
fails, outside the program) to the smallest at which it ends well, and
checks every run: exit 0 with the whole dialogue and the new files, or the
one out-of-memory path ("не хватает памяти" on standard error, exit code 1)
with the old files left as they were. Anything else (an abort, a crash, a
partial file) is listed.

  memory_sweep.py BIN_DIR EXAMPLES_DIR POINTS PROGRAM...

(the build's list of the programs, or some of them).

POINTS limits are tried per program, evenly spread (and the edges); the
last line reads "N runs, M wrong".
"""

import os
import resource
import subprocess
import sys
import tempfile

FILES = ["chart.png", "chart.svg", "table.csv"]


def example(examples, program):
    names = sorted(n for n in os.listdir(examples) if n.startswith(program + "-") and n.endswith(".txt"))
    with open(os.path.join(examples, names[0]), "rb") as f:
        return f.read()


def run(binary, data, folder, limit_kb):
    for name in FILES:
        with open(os.path.join(folder, name), "w") as f:
            f.write("old " + name)
    args = [binary]
    for name in FILES:
        args += ["--save", os.path.join(folder, name)]

    def limit():
        if limit_kb is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limit_kb * 1024, limit_kb * 1024))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    done = subprocess.run(args, input=data, capture_output=True, preexec_fn=limit, timeout=60)
    files = {}
    for name in FILES:
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            files[name] = f.read()
    return done.returncode, done.stdout, done.stderr, files


def starts(outcome):
    code, _, errors, _ = outcome
    return code != 127 and b"error while loading shared libraries" not in errors


def smallest(binary, data, folder, good, low, high):
    """The smallest limit in (low, high] at which good holds (taken as rising)."""
    while high - low > 4:
        middle = (low + high) // 2
        if good(run(binary, data, folder, middle)):
            high = middle
        else:
            low = middle
    return high


def main():
    bin_dir, examples, points = sys.argv[1], sys.argv[2], int(sys.argv[3])
    programs = sys.argv[4:]
    runs = wrong = 0
    with tempfile.TemporaryDirectory() as folder:
        for program in programs:
            binary = os.path.join(bin_dir, program)
            data = example(examples, program)
            reference = run(binary, data, folder, None)
            if reference[0] != 0:
                print("%s: the unlimited run ends with %d" % (program, reference[0]))
                return 1
            ceiling = 1 << 20
            start = smallest(binary, data, folder, starts, 0, ceiling)
            full = smallest(binary, data, folder, lambda o: o[0] == 0, start, ceiling)
            limits = sorted({start + (full - start) * i // max(points - 1, 1) for i in range(points)} | {start, full})
            print("%s: starts at %d KB, ends well from %d KB; %d limits tried" % (program, start, full, len(limits)))
            message = (program + ": не хватает памяти\n").encode()
            for limit in limits:
                runs += 1
                code, output, errors, files = run(binary, data, folder, limit)
                old = all(files[name] == ("old " + name).encode() for name in FILES)
                if code == 0 and output == reference[1] and files == reference[3]:
                    continue
                if code == 1 and errors == message and old:
                    continue
                wrong += 1
                print("%s at %d KB: exit %d, stderr %r, files %s" %
                      (program, limit, code, errors[-200:], "old" if old else "changed"))
    print("%d runs, %d wrong" % (runs, wrong))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
