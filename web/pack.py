#!/usr/bin/env python3
"""Packs the assets folder for the page: web/pack.py ASSETS FIRST_LIST PACKAGES SITE

The start screen's files (FIRST_LIST, one path a line) go into tunas-first.data, which the app waits
for. Every other file goes into the first package of PACKAGES (web/packages.txt) whose file patterns
match it, written as tunas-<package>.data; the page fetches those after the first frame, in the order
PACKAGES lists them. The first package also holds packages.json: for each other package, in that order,
its name, file, size and the screens that wait for it. A package is a 32-bit little-endian length, that
many bytes of JSON listing [path, size] pairs, then the files one after another in that order. Prints
the names of the package files written, one a line.
"""

import fnmatch
import json
import os
import struct
import sys

INDEX = "packages.json"


def pack(files, out):
    index = json.dumps([[p, len(b)] for p, b in files], separators=(",", ":")).encode()
    with open(out, "wb") as f:
        f.write(struct.pack("<I", len(index)) + index)
        for _, b in files:
            f.write(b)
    return os.path.getsize(out)


def read_packages(path):
    """[(name, screen patterns, file patterns)] from the INI-like list; a key's value may go on over
    indented lines."""
    packages, key = [], None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            if line.startswith("["):
                packages.append((line.strip("[] "), [], []))
                key = None
            elif raw[0] in " \t" and key:
                packages[-1][key].extend(line.split())
            elif "=" in line and packages and line.split("=", 1)[0].strip() in ("screens", "files"):
                name, value = (s.strip() for s in line.split("=", 1))
                key = 1 if name == "screens" else 2
                packages[-1][key].extend(value.split())
            else:
                sys.exit(f"pack: {path}:{number}: not a [package], screens = or files = line")
    for name, _, _ in packages:
        if not name.replace("-", "").isalnum() or name == "first":
            sys.exit(f"pack: {path}: '{name}' cannot name a package")
    return packages


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[0])
    root, first_list, packages_list, site = sys.argv[1:]
    every = sorted(os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                   for d, _, names in os.walk(root) for f in names)
    read = lambda p: open(os.path.join(root, p), "rb").read()
    with open(first_list, encoding="utf-8") as f:
        first = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    unknown = [p for p in first if p not in every]
    if unknown:
        sys.exit(f"pack: {first_list} names files the assets folder does not have: {', '.join(unknown)}")

    left = [p for p in every if p not in set(first)]
    index, written = [], []
    for name, screens, patterns in read_packages(packages_list):
        mine = [p for p in left if any(fnmatch.fnmatchcase(p, g) for g in patterns)]
        left = [p for p in left if p not in set(mine)]
        if not mine:
            continue
        file = f"tunas-{name}.data"
        size = pack([(p, read(p)) for p in mine], os.path.join(site, file))
        index.append({"name": name, "file": file, "size": size, "screens": screens})
        written.append(file)
    if left:
        sys.exit(f"pack: no package of {packages_list} takes {', '.join(left)}")
    listing = json.dumps(index, separators=(",", ":")).encode()
    pack([(p, read(p)) for p in first] + [(INDEX, listing)], os.path.join(site, "tunas-first.data"))
    print("\n".join(["tunas-first.data"] + written))


if __name__ == "__main__":
    main()
