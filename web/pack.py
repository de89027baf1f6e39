#!/usr/bin/env python3
"""Packs the assets folder for the page: web/pack.py ASSETS FIRST_LIST SITE

The start screen's files (FIRST_LIST, one path a line) go into tunas-first.data, which the app waits
for; every other file goes into tunas-rest.data, which the page fetches after the first frame. A package
is a 32-bit little-endian length, that many bytes of JSON listing [path, size] pairs, then the files one
after another in that order.
"""

import json
import os
import struct
import sys


def pack(root, paths, out):
    files = [(p, open(os.path.join(root, p), "rb").read()) for p in paths]
    index = json.dumps([[p, len(b)] for p, b in files], separators=(",", ":")).encode()
    with open(out, "wb") as f:
        f.write(struct.pack("<I", len(index)) + index)
        for _, b in files:
            f.write(b)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[0])
    root, first_list, site = sys.argv[1:]
    every = sorted(os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                   for d, _, names in os.walk(root) for f in names)
    with open(first_list, encoding="utf-8") as f:
        first = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    unknown = [p for p in first if p not in every]
    if unknown:
        sys.exit(f"pack: {first_list} names files the assets folder does not have: {', '.join(unknown)}")
    pack(root, first, os.path.join(site, "tunas-first.data"))
    pack(root, [p for p in every if p not in set(first)], os.path.join(site, "tunas-rest.data"))


if __name__ == "__main__":
    main()
