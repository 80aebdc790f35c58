#!/usr/bin/env python3
"""Every link of the README and of docs/ to a file of the tree leads to a
file that is there, and every link to a heading (#anchor, in the same
document or another) to a heading that is there, the anchor made from the
heading as the usual Markdown renderers make it. A document moved or a
section renamed without its links fails here.

Usage: document_links_test.py SOURCE_DIR
"""

import glob
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6} (.+?)\s*#*\s*$")
FENCE = re.compile(r"^\s*```")


def prose_lines(text):
    """The document's lines outside fenced code blocks."""
    inside = False
    for line in text.split("\n"):
        if FENCE.match(line):
            inside = not inside
        elif not inside:
            yield line


def anchor(heading):
    """The anchor of a heading: lower case, its punctuation dropped (letters
    of any script, digits, "_" and "-" kept), each blank a "-"."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors_of(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found, seen = set(), {}
    for line in prose_lines(text):
        heading = HEADING.match(line)
        if heading:
            name = anchor(heading.group(1))
            count = seen.get(name, 0)
            seen[name] = count + 1
            found.add(name if count == 0 else "%s-%d" % (name, count))
    return found


def problems_of(document, source_dir):
    with open(document, encoding="utf-8") as f:
        text = f.read()
    name = os.path.relpath(document, source_dir)
    problems = []
    for line in prose_lines(text):
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue  # http:, https:, mailto:
            path, _, fragment = target.partition("#")
            file = os.path.normpath(os.path.join(os.path.dirname(document), path)) if path else document
            if not os.path.exists(file):
                problems.append("%s: the link %s leads to no file" % (name, target))
            elif fragment and file.endswith(".md") and fragment not in anchors_of(file):
                problems.append("%s: the link %s leads to no heading of %s"
                                % (name, target, os.path.relpath(file, source_dir)))
    return problems


def main():
    source_dir = os.path.abspath(sys.argv[1])
    documents = [os.path.join(source_dir, "README.md")]
    documents += sorted(glob.glob(os.path.join(source_dir, "docs", "**", "*.md"), recursive=True))
    problems = [p for document in documents for p in problems_of(document, source_dir)]
    for problem in problems:
        print(problem)
    print("%d documents, %d broken links" % (len(documents), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
