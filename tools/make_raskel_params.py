#!/usr/bin/env python3
"""Writes the image pipeline's parameter file: magic "RSKP", version 1, the
largest frame width and height, then the default settings as (key, value)
pairs, all little-endian.

  make_raskel_params.py OUT                  the program's file
  make_raskel_params.py OUT --defaults K=V,  other defaults (for tests)
"""
import argparse
import struct

LARGEST = (2048, 2048)

# Automatic gain, manual window of 4000..12000 gray, 0.5 % cut at each end.
DEFAULTS = [
    (1312, 0), (524, 12000), (525, 4000), (1321, 2), (164, 1), (770, 256),
    (768, 50), (769, 50), (774, 1), (775, 50), (776, 50),
]


def build(defaults, largest=LARGEST):
    data = b"RSKP" + struct.pack("<IHHI", 1, largest[0], largest[1], len(defaults))
    for key, value in defaults:
        data += struct.pack("<ii", key, value)
    return data


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--defaults", help="comma-separated KEY=VALUE pairs in place of the built-in ones")
    args = ap.parse_args()
    defaults = DEFAULTS
    if args.defaults:
        defaults = [tuple(int(v) for v in pair.split("=")) for pair in args.defaults.split(",")]
    with open(args.out, "wb") as f:
        f.write(build(defaults))


if __name__ == "__main__":
    main()
