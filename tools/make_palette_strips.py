#!/usr/bin/env python3
"""Writes one palette strip picture per palette of the palette layer's table:
24 x 418 pixels, the hot end (entry 255) in the top row and entry 0 in the
bottom row, coloured by the layer's own stop interpolation, so a strip shows
exactly the colours the layer gives.

Usage: make_palette_strips.py palettes.csv OUTPUT_FOLDER
"""
import csv
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "varnel"))
import gen_palettes  # noqa: E402

WIDTH, HEIGHT = 24, 418


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def entry_of_row(y):
    """Palette entry shown in row y: 255 at the top, 0 at the bottom."""
    return 255 - (y * 255 + (HEIGHT - 1) // 2) // (HEIGHT - 1)


def strip_png(table):
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        rows.extend(bytes(table[entry_of_row(y)]) * WIDTH)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    return png


def main():
    source, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    with open(source, newline="") as f:
        rows = [r for r in csv.reader(line for line in f if not line.startswith("#"))][1:]
    for name, _pid, stops in rows:
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(strip_png(gen_palettes.expand(stops)))


if __name__ == "__main__":
    main()
