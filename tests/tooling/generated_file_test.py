#!/usr/bin/env python3
"""A generated file kept in the tree is what its generator writes now.

Usage: generated_file_test.py FILE MODULE COMMAND...
Runs COMMAND and compares its standard output with FILE. Exit code 77
(reported by ctest as skipped) when the Python module MODULE the generator
needs is not installed (scripts/install-deps names its package).
"""

import importlib.util
import subprocess
import sys


def main():
    path, module, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    if importlib.util.find_spec(module) is None:
        print("the generator needs the Python module %s: not installed" % module)
        return 77
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        print("%s failed:\n%s" % (" ".join(command), result.stderr))
        return 1
    with open(path, encoding="utf-8") as f:
        kept = f.read()
    if kept != result.stdout:
        print("%s is not what %s writes: run it again and commit the output" % (path, " ".join(command)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
