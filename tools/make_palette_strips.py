#!/usr/bin/env python3
"""Writes the palette bar's colour strips: one 24 x 418 PNG per palette of
palettes.csv, the hot end (entry 255) at the top and entry 0 at the bottom,
expanded by the palette layer's own stop interpolation.

Usage: make_palette_strips.py palettes.csv gen_palettes.py OUTPUT_DIR
"""
import csv
import importlib.util
import os
import struct
import sys
import zlib

WIDTH = 24
HEIGHT = 418


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def entry_of_row(row):
    """The palette entry shown on a row: 255 on the top row, 0 on the bottom one."""
    return int((HEIGHT - 1 - row) * 255 / (HEIGHT - 1) + 0.5)


def write_strip(path, table):
    rows = bytearray()
    for row in range(HEIGHT):
        rows.append(0)
        rows.extend(bytes(table[entry_of_row(row)]) * WIDTH)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as handle:
        handle.write(png)


def main():
    source, expander, output = sys.argv[1], sys.argv[2], sys.argv[3]
    spec = importlib.util.spec_from_file_location("gen_palettes", expander)
    palettes = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(palettes)
    os.makedirs(output, exist_ok=True)
    with open(source, newline="") as f:
        rows = [r for r in csv.reader(line for line in f if not line.startswith("#"))][1:]
    for name, _, stops in rows:
        write_strip(os.path.join(output, name + ".png"), palettes.expand(stops))


if __name__ == "__main__":
    main()
