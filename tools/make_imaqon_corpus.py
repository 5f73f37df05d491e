#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_imaqon: one well-formed call per operation
and form, then truncated and corrupted variants of them.

usage: make_imaqon_corpus.py OUTPUT_FOLDER"""
import os
import random
import sys


def seed(operation, copy, w, h, pixel_bytes, second_pixel_bytes, output_factor, pic_type, value):
    # operation, w, h, frame 1 (bytes-per-pixel index, length delta +2),
    # same size, frame 2 (index, delta), output factor, output delta, picture type, value
    op = operation | (0 if copy else 0x80)
    body = bytes([op, w - 1, h - 1, pixel_bytes, 2, 1, second_pixel_bytes, 2, output_factor, 2, pic_type, value])
    rng = random.Random(operation * 2 + copy)
    return body + bytes(rng.randrange(256) for _ in range(52))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # bytes-per-pixel index: 0 -> 1.0, 1 -> 2.0, 2 -> 1.5, 3 -> 3.0
    valid = {
        "pseudo_colour": (0, 40, 32, 0, 0, 3, 1, 4),
        "custom_colour": (1, 40, 32, 0, 0, 3, 0, 255),
        "highlight": (2, 40, 32, 1, 0, 3, 1, 3),
        "matching": (3, 40, 32, 0, 1, 2, 0, 10),
        "fusion": (4, 40, 32, 0, 1, 3, 1, 20),
    }
    for name, args in valid.items():
        for copy in (True, False):
            data = seed(args[0], copy, *args[1:])
            tag = "%s_%s" % (name, "c" if copy else "r")
            with open(os.path.join(out, tag + "_valid"), "wb") as f:
                f.write(data)
            with open(os.path.join(out, tag + "_truncated"), "wb") as f:
                f.write(data[:7])
            corrupted = bytearray(data)
            corrupted[3] = 4  # 0.5 bytes a pixel: the frame undercuts its format
            corrupted[4] = 0  # and is one byte short of even that
            with open(os.path.join(out, tag + "_corrupted"), "wb") as f:
                f.write(bytes(corrupted))


if __name__ == "__main__":
    main()
