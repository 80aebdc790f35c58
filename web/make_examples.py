#!/usr/bin/env python3
"""Writes the page's examples: a script that sets PRACTICUM_EXAMPLES to the
example inputs by name ("curvefit-power": its text), for the page to offer as
input. Usage: make_examples.py OUTPUT EXAMPLE.txt..."""
import json
import pathlib
import sys


def main():
    output, *inputs = sys.argv[1:]
    examples = {pathlib.Path(p).stem: pathlib.Path(p).read_text(encoding="utf-8")
                for p in sorted(inputs)}
    text = "// Made by make_examples.py from examples/.\nwindow.PRACTICUM_EXAMPLES = "
    text += json.dumps(examples, ensure_ascii=False, indent=1) + ";\n"
    pathlib.Path(output).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
