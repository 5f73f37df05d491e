#!/usr/bin/env python3
"""Deterministic generator of synthetic calibration blocks for the tests.

blocks.py --seed N --out DIR writes the same bytes for the same seed.
"""
import argparse
import os
import random
import struct

from float32 import wf, wu32
from layout import BLOCK_SIZE, Off

CURRENT_TYPES = (16, 32, 33, 34, 48, 64, 80, 81, 82, 83, 84, 85, 178)
RANGES = ((-40.0, 180.0), (-40.0, 650.0), (100.0, 1200.0), (-40.0, 650.0), (-40.0, 650.0))


def current_block(rng, version, btype, name=None):
    b = bytearray(BLOCK_SIZE)
    wu32(b, Off.VERSION, version)
    wu32(b, Off.SIZE, BLOCK_SIZE)
    wu32(b, Off.TYPE, btype)
    wu32(b, Off.RES12, rng.randrange(1 << 32))
    text = (name or "SYN-%d-%d" % (btype, version)).encode()
    b[Off.NAME:Off.NAME + len(text)] = text
    for r, (lo, hi) in enumerate(RANGES):
        wf(b, Off.RANGE_MIN + 4 * r, lo)
        wf(b, Off.RANGE_MAX + 4 * r, hi)
    for i in range(125):
        calib = rng.uniform(20.0, 32.0)
        wf(b, Off.RATE_REF + 4 * i, rng.uniform(6000.0, 7000.0))
        wf(b, Off.CALIB_TEMP + 4 * i, calib)
        wf(b, Off.RISE_REF + 4 * i, calib - rng.uniform(4.0, 12.0))
        wf(b, Off.OPT_REF + 4 * i, calib - rng.uniform(2.0, 8.0))
        go = Off.GAIN_OFFSET + Off.GAIN_REC * i
        wf(b, go, rng.uniform(-20.0, 20.0))
        wf(b, go + 4, rng.uniform(0.96, 1.04))
    # Curves: about -40..650 degrees over grays 0..16383 at calibration conditions.
    for i in range(25):
        base = Off.CURVE_BASE + Off.CURVE_REC * i
        wf(b, base, rng.uniform(56000.0, 62000.0))
        wf(b, base + 4, rng.uniform(1400.0, 1470.0))
        wf(b, base + 8, rng.uniform(40.0, 160.0))
        wf(b, base + 12, rng.uniform(0.97, 1.03))
        z = Off.ZERO_SET + Off.ZERO_REC * i
        zero = (rng.uniform(0.2, 1.2), rng.uniform(4.0, 12.0), rng.uniform(3.0, 12.0), rng.uniform(3.0, 12.0),
                rng.uniform(-0.002, 0.002), 0.0, rng.choice((0.0, 0.00005, 2.5)), 0.0)
        if btype == 16:
            zero = (rng.uniform(5.0, 20.0), rng.uniform(0.0, 0.05)) + zero[2:]
        for j, v in enumerate(zero):
            wf(b, z + 4 * j, v)
        lens = Off.ATM_LENS + Off.LENS_REC * i
        wf(b, lens, rng.uniform(0.9, 1.1))
        wf(b, lens + 4, rng.uniform(0.9, 1.1))
        wf(b, lens + 8, rng.uniform(0.0, 40.0))
        rc = Off.RATE_CURVE + Off.RATE_REC * i
        for j, v in enumerate((rng.uniform(0.001, 0.01), rng.uniform(-1e-4, 1e-4),
                               rng.uniform(-0.05, 0.05), rng.uniform(-1e-3, 1e-3))):
            wf(b, rc + 4 * j, v)
    wf(b, Off.CONV_GAIN, rng.uniform(0.01, 0.015))
    wf(b, Off.CONV_OFFSET, rng.uniform(-20.0, -5.0))
    wf(b, Off.CALIB_OPT, rng.uniform(0.9, 1.0))
    wf(b, Off.RISE_MAX, rng.uniform(15.0, 25.0))
    for j, v in enumerate((0.18, 0.12, 0.06)):
        wf(b, Off.EST_RATE + 4 * j, v)
    wf(b, Off.RISE_MIN, rng.uniform(0.0, 2.0))
    wf(b, Off.RISE_MID, 5.0)
    wf(b, Off.RISE_SLOW, 10.0)
    struct.pack_into("<4H", b, Off.VER_NUMBERS, 1, rng.randrange(10), rng.randrange(10), rng.randrange(100))
    struct.pack_into("<HBB", b, Off.BUILD_YEAR, rng.choice((19, 21, 2023)), rng.randrange(1, 13), rng.randrange(1, 29))
    return b


def old_block(rng, kind, size=13412):
    b = bytearray(size)
    wu32(b, 0, 1000)
    b[9] = kind
    k = rng.uniform(0.01, 0.015)

    def f(off, v):
        wf(b, off, v)

    for r, (lo, hi) in enumerate(RANGES[:3]):
        f(192 + 4 * r, lo)
        f(204 + 4 * r, hi)
    for i in range(15):
        f(216 + 4 * i, rng.uniform(20.0, 32.0) / k if kind == 1 else rng.uniform(6000.0, 7000.0))
        f(576 + 4 * i, rng.uniform(10.0, 25.0))
    for i in range(30):
        off = 2676 + 128 * i
        f(off, rng.uniform(56000.0, 62000.0))
        f(off + 4, rng.uniform(1400.0, 1470.0))
        f(off + 8, rng.uniform(40.0, 160.0))
    if kind != 1:
        for i in range(6):
            off = 8436 + 64 * i
            f(off, rng.uniform(400.0, 900.0))
            f(off + 4, rng.uniform(200.0, 1200.0))
            f(off + 8, rng.uniform(5.0, 12.0) / k)
            f(off + 12, rng.uniform(300.0, 1200.0) * k)
            f(off + 16, rng.uniform(300.0, 1200.0) * k)
    for i in range(72):
        f(11316 + 4 * i, rng.uniform(0.0, 2.0))
    for i in range(15):
        off = 11892 + 32 * i
        f(off, rng.uniform(-1e-4, 1e-4) if kind != 1 else rng.uniform(0.0, 0.05) * k * k)
        f(off + 4, rng.uniform(0.001, 0.01) if kind != 1 else rng.uniform(5.0, 20.0) * k)
    name = ("OLD-KIND-%d" % kind).encode()
    b[13332:13332 + len(name)] = name
    wu32(b, 13396, rng.randrange(1 << 32))
    f(13400, rng.uniform(15.0, 25.0))
    f(13404, k)
    f(13408, rng.uniform(-20.0, -5.0))
    return b


def generate(seed):
    """Returns {file name: bytes}."""
    rng = random.Random(seed)
    out = {}
    for version in range(1026, 1031):
        for btype in CURRENT_TYPES:
            out["cur_%d_%d.bin" % (version, btype)] = current_block(rng, version, btype)
    out["cur_special_48.bin"] = current_block(rng, 1029, 48, "QX-7RM4821KP-06")
    out["old_kind1.bin"] = old_block(rng, 1)
    out["old_kind178.bin"] = old_block(rng, 178)
    # Malformed blocks, each refused.
    bad = current_block(rng, 1031, 32)
    out["bad_version_1031.bin"] = bad
    bad = current_block(rng, 1028, 32)
    wu32(bad, Off.SIZE, BLOCK_SIZE + 4)
    out["bad_size_over_block.bin"] = bad
    bad = current_block(rng, 1028, 32)[:8000]
    out["bad_size_over_passed.bin"] = bad
    out["bad_old_truncated.bin"] = old_block(rng, 1)[:13411]
    out["bad_tiny.bin"] = bytes((0x04, 0x04, 0, 0, 0, 0x38))
    unterminated = current_block(rng, 1028, 32)
    unterminated[Off.NAME:Off.NAME + 64] = b"N" * 64
    out["unterminated_name.bin"] = unterminated
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, data in generate(args.seed).items():
        with open(os.path.join(args.out, name), "wb") as fh:
            fh.write(data)


if __name__ == "__main__":
    main()
