#!/usr/bin/env python3
"""The documents' examples are what the programs do: every ```console block
of the README and of docs/ is run, and what it shows is what the built
programs write.

In a block, a line "$ COMMAND" is run by bash (the programs of BUILD_DIR/bin
first on the PATH, standard error joined to standard output, no standard
input) in one temporary folder per document, holding a link to examples/,
so that a later command may read a file an earlier one saved. The lines
after it, up to the next "$ " line, are its output: compared line for line
with the escape sequences and each line's trailing blanks left out, a line
"..." standing for any lines and "SSSS:OOOO" for a run-time error's
location. A command shown without output must end with exit code 0. When a
command saves "--save NAME.png" and the document shows an image named
NAME.png, the saved picture must have that image's pixels (the chunks that
record the run aside).

Usage: document_examples_test.py BUILD_DIR SOURCE_DIR
"""

import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile
import zlib

ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")
FENCE = re.compile(r"^( *)```(\S*)\s*$")
IMAGE = re.compile(r"!\[[^\]]*\]\(([^)\s]+\.png)\)")


def console_blocks(text):
    """Each ```console block as (its first line's number, its lines), the
    indentation of its fence (in a list item) taken off its lines."""
    blocks, lines, start, indent = [], None, 0, ""
    for number, line in enumerate(text.split("\n"), 1):
        fence = FENCE.match(line)
        if lines is None and fence and fence.group(2) == "console":
            lines, start, indent = [], number + 1, fence.group(1)
        elif lines is not None and fence:
            blocks.append((start, lines))
            lines = None
        elif lines is not None:
            lines.append(line[len(indent):] if line.startswith(indent) else line)
    return blocks


def commands(start, lines):
    """The block's commands as (line number, command, shown output lines)."""
    found = []
    for offset, line in enumerate(lines):
        if line.startswith("$ "):
            found.append((start + offset, line[2:], []))
        elif found:
            found[-1][2].append(line)
    return found


def output_pattern(shown):
    """A regular expression of the whole output the shown lines stand for."""
    parts = []
    for line in shown:
        if line.strip() == "...":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            escaped = re.escape(line.rstrip()).replace("SSSS:OOOO", "[0-9A-F]{4}:[0-9A-F]{4}")
            parts.append(escaped + r"\n")
    return re.compile("".join(parts))


def normalised(output):
    text = ESCAPE.sub("", output.decode("utf-8", "replace"))
    lines = [line.rstrip() for line in text.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return "".join(line + "\n" for line in lines)


def png_pixels(path):
    """The header, palette and inflated image data of a PNG file."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, at, image = [], 8, b""
    while at + 8 <= len(data):
        size = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + size]
        if kind == b"IDAT":
            image += body
        elif kind in (b"IHDR", b"PLTE"):
            chunks.append((kind, body))
        at += 12 + size
    return chunks, zlib.decompress(image)


def run(command, folder, bin_dir):
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment.update(PATH=bin_dir + os.pathsep + environment.get("PATH", ""), LANG="C.UTF-8", LC_ALL="C.UTF-8")
    done = subprocess.run(["bash", "-c", "exec 2>&1\n" + command], cwd=folder, env=environment,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
    return done.returncode, done.stdout


def saved_pictures(command):
    words = shlex.split(command, comments=False)
    return [words[i + 1] for i, word in enumerate(words[:-1]) if word == "--save" and words[i + 1].endswith(".png")]


def problems_of(document, source_dir, bin_dir):
    with open(document, encoding="utf-8") as f:
        text = f.read()
    name = os.path.relpath(document, source_dir)
    images = {os.path.basename(path): os.path.normpath(os.path.join(os.path.dirname(document), path))
              for path in IMAGE.findall(text)}
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        os.symlink(os.path.join(source_dir, "examples"), os.path.join(folder, "examples"))
        for start, lines in console_blocks(text):
            for number, command, shown in commands(start, lines):
                where = "%s:%d" % (name, number)
                code, output = run(command, folder, bin_dir)
                got = normalised(output)
                if shown and not output_pattern(shown).fullmatch(got):
                    problems.append("%s: `%s` writes, not what the document shows:\n%s" % (where, command, got))
                if not shown and code != 0:
                    problems.append("%s: `%s` ended with exit code %d:\n%s" % (where, command, code, got))
                for picture in saved_pictures(command):
                    image = images.get(os.path.basename(picture))
                    if image is None:
                        continue
                    saved = os.path.join(folder, picture)
                    if not os.path.exists(saved):
                        problems.append("%s: `%s` saved no %s" % (where, command, picture))
                    elif png_pixels(saved) != png_pixels(image):
                        problems.append("%s: %s is not the picture `%s` saves"
                                        % (where, os.path.relpath(image, source_dir), command))
    return problems


def main():
    build_dir, source_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    documents = [os.path.join(source_dir, "README.md")]
    documents += sorted(glob.glob(os.path.join(source_dir, "docs", "**", "*.md"), recursive=True))
    bin_dir = os.path.join(os.path.abspath(build_dir), "bin")
    problems, checked = [], 0
    for document in documents:
        with open(document, encoding="utf-8") as f:
            checked += sum(len(commands(*block)) for block in console_blocks(f.read()))
        problems += problems_of(document, source_dir, bin_dir)
    for problem in problems:
        print(problem)
    print("%d commands of %d documents run, %d problems" % (checked, len(documents), len(problems)))
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
