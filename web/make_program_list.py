#!/usr/bin/env python3
"""Writes the site's programs.js: the page's picker, each program of the
build's list with its summary and whether it offers --exact, taken from the
program's own --help (run under Node from the web build's node/ folder).

Usage: make_program_list.py OUTPUT NODE NODE_DIR NAME...
"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import program_help  # noqa: E402


def main():
    output, node, node_dir, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    programs = []
    for name in names:
        text = program_help.help_text([node, os.path.join(node_dir, name + ".js")])
        programs.append({"name": name, "line": program_help.summary(text), "exact": program_help.offers_exact(text)})
    lines = ["// The programs of the picker, in order, each with its --help's summary and",
             "// whether it offers --exact (made by web/make_program_list.py).",
             "export const PROGRAMS = ["]
    for program in programs:
        lines.append("  %s," % json.dumps(program, ensure_ascii=False))
    lines.append("];")
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
