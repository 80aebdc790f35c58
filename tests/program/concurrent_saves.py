#!/usr/bin/env python3
"""Many runs at once saving the same PNG and CSV, each from its own input
(funcplot with its own grid width): at the end the two files must come from
one run, whole, with no temporary file left. The two files are in two
folders, and every other run names them the other way round, so runs that
locked the folders in the order they were named would wait for each other
for ever (each run is given a minute).

  concurrent_saves.py BIN_DIR RUNS ROUNDS

RUNS (at most 400) runs are started together in each of ROUNDS rounds; the
last line reads "N rounds, M mixed".
"""

import os
import subprocess
import sys
import tempfile


def run_input(width):
    return b"%d 300 5 5\n0 6.28\n" % width


def main():
    binary = os.path.join(sys.argv[1], "funcplot")
    runs, rounds = int(sys.argv[2]), int(sys.argv[3])
    widths = [200 + k for k in range(runs)]
    mixed = 0
    with tempfile.TemporaryDirectory() as folder:
        shared = [os.path.join(folder, name) for name in ("pictures", "tables")]
        for path in shared:
            os.mkdir(path)
        png, csv = os.path.join(shared[0], "same.png"), os.path.join(shared[1], "same.csv")
        orders = [["--save", png, "--save", csv], ["--save", csv, "--save", png]]
        for round_number in range(rounds):
            # All started first, each waiting for its input; then the inputs
            # given at once, so that the runs save at the same time.
            started = [subprocess.Popen([binary] + orders[k % 2], stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                       for k in range(len(widths))]
            for process, width in zip(started, widths):
                process.stdin.write(run_input(width))
            for process in started:
                process.stdin.close()
            try:
                failed = [p for p in started if p.wait(timeout=60) != 0 or p.stderr.read()]
            except subprocess.TimeoutExpired:
                for p in started:
                    p.kill()
                print("round %d: the runs still wait for each other after a minute" % round_number)
                return 1
            if failed:
                print("round %d: %d runs failed" % (round_number, len(failed)))
                return 1
            with open(csv, "rb") as f:
                rows = f.read().count(b"\n") - 1  # the header, then one row per sample
            width = rows - 1
            alone = os.path.join(folder, "alone.png")
            subprocess.run([binary, "--save", alone], input=run_input(width), stdout=subprocess.DEVNULL, check=True)
            with open(png, "rb") as f, open(alone, "rb") as g:
                same = f.read() == g.read()
            left = sorted(os.listdir(shared[0]) + os.listdir(shared[1]))
            if not same or left != ["same.csv", "same.png"]:
                mixed += 1
                print("round %d: the CSV of Wx = %d beside another run's PNG, files %s" % (round_number, width, left))
    print("%d rounds, %d mixed" % (rounds, mixed))
    return 1 if mixed else 0


if __name__ == "__main__":
    sys.exit(main())
