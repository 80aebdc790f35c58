#!/usr/bin/env python3
"""The Debian package of a build (what make package or make package-arm64
makes), built by cpack into a temporary folder and checked: lintian reports
no error and no warning but those listed below; the package is for the
architecture its programs are built for; it holds the five programs and
their manual pages, gzipped, each byte for byte the page the build made
(BUILD_DIR/man/).

Usage: package_test.py BUILD_DIR SOURCE_DIR PROGRAM...
Exit code 77 (reported by ctest as skipped) without lintian or dpkg-deb.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Lintian's warnings the package keeps; docs/contributing.md names each
# with its reason (Installing and packaging). None at present.
KEPT_WARNINGS = set()

# ELF machine numbers and the Debian architectures they run on.
ARCHITECTURES = {62: "amd64", 183: "arm64"}


def build_package(build_dir, out_dir):
    result = subprocess.run(
        ["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
         "-B", out_dir], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("cpack failed:\n" + result.stdout + result.stderr)
    debs = [name for name in os.listdir(out_dir) if name.endswith(".deb")]
    if len(debs) != 1:
        sys.exit("cpack made %s, not one .deb" % (debs or "nothing"))
    return os.path.join(out_dir, debs[0])


def lintian_problems(deb):
    """Lintian's errors, and its warnings not kept."""
    result = subprocess.run(["lintian", "--tag-display-limit", "0", deb],
                            capture_output=True, text=True)
    problems = []
    for line in result.stdout.splitlines():
        found = re.match(r"^([EW]): [^:]+: (\S+)", line)
        if found and (found.group(1) == "E" or found.group(2) not in KEPT_WARNINGS):
            problems.append("lintian: " + line)
    if result.returncode != 0 and not problems:
        problems.append("lintian failed:\n" + result.stdout + result.stderr)
    return problems


def elf_architecture(path):
    with open(path, "rb") as f:
        header = f.read(20)
    if header[:4] != b"\x7fELF":
        return None
    return ARCHITECTURES.get(int.from_bytes(header[18:20], "little"), "unknown")


def content_problems(deb, root, build_dir, programs):
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    field = subprocess.run(["dpkg-deb", "-f", deb, "Architecture"], check=True,
                           capture_output=True, text=True).stdout.strip()
    problems = []
    for program in programs:
        binary = os.path.join(root, "usr/bin", program)
        if not os.path.isfile(binary):
            problems.append("no usr/bin/" + program)
            continue
        machine = elf_architecture(binary)
        if machine != field:
            problems.append("usr/bin/%s runs on %s, the package says %s" % (program, machine, field))
        page = os.path.join(root, "usr/share/man/man1", program + ".1.gz")
        with open(os.path.join(build_dir, "man", program + ".1"), "rb") as f:
            expected = f.read()
        if not os.path.isfile(page):
            problems.append("no manual page " + page)
        elif gzip.open(page).read() != expected:
            problems.append("%s is not the build's man/%s.1" % (page, program))
    return problems


def main():
    build_dir, programs = sys.argv[1], sys.argv[3:]
    for tool in ("lintian", "dpkg-deb", "dpkg-shlibdeps"):
        if shutil.which(tool) is None:
            print("no %s: the package is not checked (scripts/install-deps test)" % tool)
            return 77
    with tempfile.TemporaryDirectory(dir=build_dir, prefix="package-test-") as work:
        deb = build_package(build_dir, os.path.join(work, "out"))
        problems = lintian_problems(deb)
        problems += content_problems(deb, os.path.join(work, "root"), build_dir, programs)
        for problem in problems:
            print(problem)
        if problems:
            return 1
        print("%s: no error and no unlisted warning from lintian" % os.path.basename(deb))
        return 0


if __name__ == "__main__":
    sys.exit(main())
