#!/usr/bin/env python3
"""Puts the page's programs into the site: each program's code (NAME.wasm) and
one module script for all of them (program.js). emscripten writes the same
script for each program but for the name of its code, which the page gives
as it starts a program (Module.locateFile); a script that differs otherwise
stops the build.
Usage: make_program_script.py FROM SITE NAME..."""
import pathlib
import shutil
import sys


def main():
    source, site, *names = sys.argv[1:]
    source, site = pathlib.Path(source), pathlib.Path(site)
    scripts = {}
    for name in names:
        text = (source / f"{name}.js").read_text(encoding="utf-8")
        code = f'"{name}.wasm"'
        if text.count(code) != 1:
            sys.exit(f"make_program_script.py: {name}.js names {code} {text.count(code)} times, not once")
        scripts[name] = text.replace(code, '"program.wasm"')
        shutil.copyfile(source / f"{name}.wasm", site / f"{name}.wasm")
        (site / f"{name}.js").unlink(missing_ok=True)  # a script of its own, from an earlier build
    first = scripts[names[0]]
    for name in names[1:]:
        if scripts[name] != first:
            sys.exit(f"make_program_script.py: {name}.js differs from {names[0]}.js beyond the name of its code")
    (site / "program.js").write_text(first, encoding="utf-8")


if __name__ == "__main__":
    main()
