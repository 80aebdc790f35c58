#!/usr/bin/env python3
"""The manual pages the build made say what the programs' --help says: every
option --help lists is described under ПАРАМЕТРЫ, and the page's name line
is the program's own summary. A new option added to the programs' usage but
not to man/page.1.in fails here.

Usage: manual_page_test.py BUILD_DIR SOURCE_DIR PROGRAM...
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(sys.argv[2], "scripts"))
import program_help  # noqa: E402


def options(help_text):
    """The option names of the help's "Параметры:" block: --save, -h, ..."""
    block = help_text.split("Параметры:\n", 1)[1].split("\n\n", 1)[0]
    names = []
    for line in block.split("\n"):
        entry = re.match(r"^  (-[^ ]+(?:, -[^ ]+)*)", line)
        if entry:
            names += [name.strip() for name in entry.group(1).split(",")]
    return names


def problems_of(build_dir, program):
    help_text = program_help.help_text([os.path.join(build_dir, "bin", program)])
    with open(os.path.join(build_dir, "man", program + ".1"), encoding="utf-8") as f:
        page = f.read()
    problems = []
    if not options(help_text):
        problems.append("%s --help lists no option" % program)
    parameters = page.split(".SH ПАРАМЕТРЫ\n", 1)[-1].split("\n.SH ", 1)[0]
    for name in options(help_text):
        escaped = re.escape(name.replace("-", "\\-"))
        # An entry's line: .B, .BI or .BR and the option among its words
        # ('.BR \-h ", " \-\-help' names both).
        if not re.search(r'^\.(B|BI|BR) (.* )?"?%s([ ",]|$)' % escaped, parameters, re.MULTILINE):
            problems.append("man/%s.1 describes no option %s under ПАРАМЕТРЫ" % (program, name))
    summary = program_help.summary(help_text)
    if "\n%s \\- %s%s\n" % (program, summary[:1].lower(), summary[1:]) not in page:
        problems.append("man/%s.1's name line is not the summary of its --help" % program)
    return problems


def main():
    build_dir, programs = sys.argv[1], sys.argv[3:]
    problems = [p for program in programs for p in problems_of(build_dir, program)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
