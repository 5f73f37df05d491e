#!/usr/bin/env python3
"""Checks a shared library's dynamic interface: the exact set of exported
functions and, optionally, that it needs nothing but the allowed libraries.

usage: check_library_symbols.py LIB --exports A,B,... [--needed-only libc.so.6,...]
Sanitizer runtimes are always allowed among the needed libraries."""
import argparse
import re
import subprocess
import sys


def exported(lib):
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TtWwiBbDdRrVv":
            names.add(parts[2].split("@")[0])
    # Markers the linker adds for version nodes are not functions of ours.
    return {n for n in names if not re.match(r"^(_init|_fini|_edata|_end|__bss_start)$", n)}


def needed(lib):
    out = subprocess.run(["readelf", "-d", lib], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lib")
    parser.add_argument("--exports", required=True)
    parser.add_argument("--needed-only")
    args = parser.parse_args()
    ok = True
    want = set(args.exports.split(","))
    have = exported(args.lib)
    if have != want:
        print("exports differ: missing %s, extra %s" % (sorted(want - have), sorted(have - want)))
        ok = False
    if args.needed_only:
        allowed = set(args.needed_only.split(","))
        for name in needed(args.lib):
            if name not in allowed and not re.match(r"^lib(a|ub|l|t)san\.so", name):
                print("needs %s" % name)
                ok = False
    print("ok" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
