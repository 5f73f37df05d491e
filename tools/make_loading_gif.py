#!/usr/bin/env python3
"""Writes the report wizard's loading animation: twelve dots on a ring, the
brightest one going round, as a looping GIF with a transparent background.

Usage: make_loading_gif.py OUTPUT.gif [SIZE]
"""
import math
import struct
import sys

FRAMES = 12
DELAY_CS = 8  # hundredths of a second per frame


def palette():
    # 0 transparent, 1..16 the dot shades from dim to the accent blue.
    colours = [(0, 0, 0)]
    for i in range(16):
        t = i / 15.0
        colours.append((int(60 + t * (33 - 60)), int(64 + t * (150 - 64)), int(72 + t * (242 - 72))))
    colours += [(0, 0, 0)] * (256 - len(colours))
    return colours


def frame_pixels(size, step):
    pixels = bytearray(size * size)
    centre = (size - 1) / 2.0
    ring = size * 0.36
    dot = size * 0.075
    for k in range(FRAMES):
        angle = 2 * math.pi * k / FRAMES
        cx = centre + ring * math.sin(angle)
        cy = centre - ring * math.cos(angle)
        age = (step - k) % FRAMES
        shade = max(1, 16 - age * 15 // (FRAMES - 1))
        for y in range(int(cy - dot - 1), int(cy + dot + 2)):
            for x in range(int(cx - dot - 1), int(cx + dot + 2)):
                if 0 <= x < size and 0 <= y < size and math.hypot(x - cx, y - cy) <= dot:
                    pixels[y * size + x] = shade
    return pixels


def lzw(pixels):
    """8-bit LZW data that stays at 9-bit codes: a clear code before every
    run of literals, short enough that the table never widens the codes."""
    clear, end = 256, 257
    codes = []
    for i in range(0, len(pixels), 250):
        codes.append(clear)
        codes.extend(pixels[i:i + 250])
    codes.append(end)
    out = bytearray()
    acc = bits = 0
    for code in codes:
        acc |= code << bits
        bits += 9
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray([8])
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks.append(len(part))
        blocks += part
    blocks.append(0)
    return bytes(blocks)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    size = int(sys.argv[2]) if len(sys.argv) == 3 else 64
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", size, size, 0xF7, 0, 0)
    for r, g, b in palette():
        data += bytes((r, g, b))
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for step in range(FRAMES):
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, DELAY_CS, 0, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        data += lzw(frame_pixels(size, step))
    data += b"\x3B"
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
