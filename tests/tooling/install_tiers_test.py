#!/usr/bin/env python3
"""The dependency tiers of scripts/install-deps: what a newcomer's make build
or make demo would install on a machine with no package at all (apt-get's
plan against an empty package database) holds none of the big things only
the tests need, and the test tier does name each of them, so that every
pattern below stands for a package the project really uses.

Usage: install_tiers_test.py SCRIPT
Exit code 77 (reported by ctest as skipped) when apt has no package lists
to plan with (apt-get update has never run).
"""

import re
import subprocess
import sys

# What only the tests need, as patterns over package names ("name" or
# "name:arch").
TEST_ONLY = [
    ("a browser", r"^(chromium|firefox)"),
    ("an emulator", r"^qemu"),
    ("a cross compiler or a foreign library", r"aarch64-linux-gnu|:arm64$"),
    ("the web toolchain", r"^(emscripten|nodejs|npm)$"),
    ("an X server", r"^(xvfb|xserver-)"),
    ("a terminal emulator", r"^xterm$"),
    ("clang", r"^clang"),
    ("GoogleTest", r"^(libgtest-dev|googletest)$"),
    ("MPFR's headers", r"^libmpfr-dev$"),
    ("lintian", r"^lintian$"),
    ("a Java runtime", r"^(default-jre|openjdk-)"),
]


def packages(script, *arguments):
    result = subprocess.run([script, *arguments], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s %s failed:\n%s" % (script, " ".join(arguments), result.stderr))
    return result.stdout.split()


def main():
    script = sys.argv[1]
    lists = subprocess.run(["apt-cache", "show", "g++"], capture_output=True)
    if lists.returncode != 0:
        print("no apt package lists (run apt-get update): the tiers cannot be planned")
        return 77
    test_tier = packages(script, "--list", "test")
    build_plan = packages(script, "--simulate", "build")
    if "g++" not in build_plan or "cmake" not in build_plan:
        sys.exit("the build tier's plan lacks the compiler: %s" % " ".join(build_plan))
    failures = []
    for what, pattern in TEST_ONLY:
        if not any(re.search(pattern, name) for name in test_tier):
            failures.append("the test tier names no package of %s (/%s/)" % (what, pattern))
        found = [name for name in build_plan if re.search(pattern, name)]
        if found:
            failures.append("the build tier installs %s: %s" % (what, " ".join(found)))
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("build tier: %d packages on an empty machine, none of the test tier's own"
          % len(build_plan))
    return 0


if __name__ == "__main__":
    sys.exit(main())
