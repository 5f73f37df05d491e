#!/usr/bin/env python3
"""Writes the program's logo as a PNG: a warm-to-cold gradient disc.

Usage: make_logo.py OUTPUT.png [SIZE]
"""
import math
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pixel(x, y, size):
    centre = (size - 1) / 2.0
    radius = size * 0.46
    distance = math.hypot(x - centre, y - centre)
    if distance > radius:
        return (0, 0, 0, 0)
    t = y / (size - 1)
    red = int(255 * (1.0 - 0.6 * t))
    green = int(90 + 80 * math.sin(math.pi * t))
    blue = int(60 + 180 * t)
    edge = min(1.0, radius - distance)
    return (red, green, blue, int(255 * edge))


def main():
    output = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x, y, size))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(output, "wb") as handle:
        handle.write(png)


if __name__ == "__main__":
    main()
