#!/usr/bin/env python3
"""Writes the site's service worker from its template: the names of the files
it keeps when installed, the names of the programs' code, which it keeps once
used, and a version made from all their names and contents, so any change to
the site makes a new service worker.
Usage: make_service_worker.py OUTPUT TEMPLATE SITE FILE... --programs PROGRAM..."""
import hashlib
import json
import pathlib
import sys


def main():
    output, template, site, *rest = sys.argv[1:]
    if "--programs" not in rest:
        sys.exit("make_service_worker.py: no --programs")
    split = rest.index("--programs")
    files, programs = rest[:split], rest[split + 1:]
    digest = hashlib.sha256()
    for name in files + programs:
        digest.update(name.encode("utf-8") + b"\0")
        digest.update(pathlib.Path(site, name).read_bytes())
    text = pathlib.Path(template).read_text(encoding="utf-8")
    for placeholder, value in (('"@VERSION@"', json.dumps(digest.hexdigest()[:16])),
                               ('"@FILES@"', json.dumps(files)),
                               ('"@PROGRAMS@"', json.dumps(programs))):
        if text.count(placeholder) != 1:
            sys.exit(f"make_service_worker.py: {placeholder} not once in {template}")
        text = text.replace(placeholder, value)
    pathlib.Path(output).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
