#!/usr/bin/env python3
"""Expands palettes.csv into a C table of 256 entries of R, G, B, 0 per palette.

usage: gen_palettes.py palettes.csv VarnelPalettes.c"""
import csv
import sys


def expand(stops):
    points = []
    for stop in stops.split():
        position, colour = stop.split(":")
        value = int(colour, 16)
        points.append((int(position), ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)))
    points.sort()
    if points[0][0] != 0 or points[-1][0] != 255:
        raise ValueError("a palette must have stops at 0 and 255: %s" % stops)
    table = []
    for index in range(256):
        for (p0, c0), (p1, c1) in zip(points, points[1:]):
            if p0 <= index <= p1:
                f = (index - p0) / float(p1 - p0)
                table.append(tuple(int(round(a + (b - a) * f)) for a, b in zip(c0, c1)))
                break
    return table


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, newline="") as f:
        rows = [r for r in csv.reader(line for line in f if not line.startswith("#"))]
    rows = rows[1:]
    palettes = {}
    for name, pid, stops in rows:
        palettes[int(pid)] = (name, expand(stops))
    count = len(palettes)
    if sorted(palettes) != list(range(count)):
        raise ValueError("palette ids must run from 0 without gaps")
    out = ["/* Generated from palettes.csv by gen_palettes.py; do not edit. */",
           '#include "VarnelPalettes.h"', "",
           "const int varnelPaletteCount = %d;" % count, "",
           "const unsigned char varnelPalettes[%d][VARNEL_PALETTE_BYTES] = {" % count]
    for pid in range(count):
        name, table = palettes[pid]
        out.append("    /* %d %s */ {" % (pid, name))
        for i in range(0, 256, 8):
            out.append("        " + " ".join("%d, %d, %d, 0," % c for c in table[i:i + 8]))
        out.append("    },")
    out.append("};")
    out.append("")
    with open(target, "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
