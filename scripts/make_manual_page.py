#!/usr/bin/env python3
"""Writes a program's manual page: the page the five share (man/page.1.in)
with the program's own parts set in (man/NAME.1.in), the build's facts (its
version and list of programs) and what the program's --help says (its
summary and example), so that each text has one source.

Usage: make_manual_page.py OUTPUT NAME VERSION PROGRAMS MAN_DIR COMMAND...
  PROGRAMS  the build's programs, NAME,NAME,... (the SEE ALSO section)
  COMMAND   runs the program (under an emulator in a cross build)

A source is blocks: a line '.\\" @WORD' starts the block WORD, which runs to
the next such line; the lines before the first block are the file's own
comment. In the block "page", @word@ is replaced by the block word of the
program (else of man/page.1.in; a line that holds only an empty block is
left out), and @NAME@, @TITLE@, @VERSION@, @SUMMARY@, @EXAMPLE@ and
@SEE_ALSO@ by the facts above.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_help  # noqa: E402

BLOCK = re.compile(r'^\.\\" @([a-z_0-9]+)$')


def blocks(path):
    found = {}
    name = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            start = BLOCK.match(line)
            if start:
                name = start.group(1)
                found[name] = []
            elif name is not None:
                found[name].append(line)
    for lines in found.values():
        while lines and lines[-1] == "":
            lines.pop()
    return found


def roff(text):
    """Plain text as roff: backslashes and hyphens escaped."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def page(name, version, programs, man_dir, help_text):
    shared = blocks(os.path.join(man_dir, "page.1.in"))
    own = blocks(os.path.join(man_dir, name + ".1.in"))
    summary = program_help.summary(help_text)
    facts = {
        "NAME": name,
        "TITLE": name.upper(),
        "VERSION": version,
        "SUMMARY": summary[:1].lower() + summary[1:],
        "EXAMPLE": roff(program_help.example(help_text)),
        "SEE_ALSO": ",\n".join(".BR %s (1)" % program for program in programs),
    }
    used = set()

    def part(match):
        word = match.group(1)
        if word in facts:
            return facts[word]
        if word not in own and word not in shared:
            sys.exit("man/%s.1.in has no block %s, nor has man/page.1.in" % (name, word))
        used.add(word)
        return "\n".join(own.get(word, shared.get(word)))

    lines = []
    for line in shared["page"]:
        alone = re.fullmatch(r"@([a-z_0-9]+)@", line)
        if alone and not own.get(alone.group(1), shared.get(alone.group(1))):
            used.add(alone.group(1))
            continue  # an empty block on a line of its own leaves no line
        lines.append(re.sub(r"@([A-Za-z_0-9]+)@", part, line))
    unused = set(own) - used
    if unused:
        sys.exit("man/%s.1.in has blocks the page does not use: %s" % (name, ", ".join(sorted(unused))))
    return "\n".join(lines) + "\n"


def main():
    output, name, version, programs, man_dir, command = (
        sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split(","), sys.argv[5], sys.argv[6:])
    text = page(name, version, programs, man_dir, program_help.help_text(command))
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
