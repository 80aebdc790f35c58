#!/usr/bin/env python3
"""What the build takes from a program's own --help, so that the manual page
and the web page say what the program says: its summary (the lines after
the usage line, up to the first empty one, without the final full stop), its
example (the command of the "Пример:" line) and whether its usage line
offers --exact.

Used by scripts/make_manual_page.py and web/make_program_list.py; run alone
(program_help.py COMMAND...) it prints the summary of that command's help.
"""

import os
import subprocess
import sys


def help_text(command):
    """The standard output of COMMAND --help, in UTF-8."""
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    result = subprocess.run([*command, "--help"], capture_output=True, env=environment, check=False)
    if result.returncode != 0:
        sys.exit("%s --help failed (exit %d): %s" % (" ".join(command), result.returncode,
                                                     result.stderr.decode("utf-8", "replace")))
    return result.stdout.decode("utf-8")


def summary(text):
    """The summary of a --help text, its lines joined by spaces."""
    lines = text.split("\n")[1:]
    taken = []
    for line in lines:
        if not line.strip():
            break
        taken.append(line.strip())
    joined = " ".join(taken)
    return joined[:-1] if joined.endswith(".") else joined


def offers_exact(text):
    """Whether the usage line of a --help text offers --exact."""
    return "[--exact]" in text.split("\n")[0]


def example(text):
    """The example command of a --help text ("printf '...' | NAME ...")."""
    for line in text.split("\n"):
        if line.startswith("Пример: "):
            return line[len("Пример: "):]
    sys.exit("the help has no line starting «Пример: »")


if __name__ == "__main__":
    print(summary(help_text(sys.argv[1:])))
