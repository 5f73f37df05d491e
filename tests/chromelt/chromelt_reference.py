#!/usr/bin/env python3
"""Independent reference of the thermal/visible fusion, compared byte for byte
with libChromelt.so on seeded random frames. Single precision is emulated by
rounding the result of every float operation through struct."""
import ctypes
import math
import os
import random
import re
import struct
import sys

# The gains are data, not a rule to re-derive: read from the one file the
# table generator reads too, never copied here.
GAINS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "chromelt", "fusion_gains.txt")


def read_gains(path):
    # "[name]" opens a table; "#" lines are remarks.
    with open(path) as f:
        parts = re.split(r"^\[(\w+)\]$", f.read(), flags=re.M)
    tables = {name: [int(v) for line in body.splitlines() if not line.startswith("#") for v in line.split()]
              for name, body in zip(parts[1::2], parts[2::2])}
    return tables["thermal"], tables["visible"]


GAIN_THERMAL, GAIN_VISIBLE = read_gains(GAINS_FILE)


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def range_weights():
    weights = []
    for d in range(129):
        w = math.floor(math.exp(-((d + 1) ** 2) / 128.0) * 1e6) / 1e6
        if d == 40:
            w = 0.000002
        if d >= 42:
            w = 0.0
        weights.append(f32(float("%.6f" % w)))
    return weights


WEIGHTS = range_weights()


def output_map(k):
    for j in range(8):
        if k in (33 + 4 * j, 66 + 8 * j, 132 + 16 * j):
            return k - 1
    return k


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def high_pass(vis, w, h):
    out = [0] * (w * h)
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            s = 8 * vis[y * w + x]
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    if dx or dy:
                        s -= vis[(y + dy) * w + x + dx]
            out[y * w + x] = clamp((s * 114) >> 10, -128, 127)
    return out


def detail(hp, w, h):
    def at(x, y):  # nearest picture point for positions outside
        return hp[clamp(y, 0, h - 1) * w + clamp(x, 0, w - 1)]

    out = [0] * (w * h)
    for y in range(h):
        for x in range(w):
            c = hp[y * w + x]
            total = 0.0
            acc = 0.0
            for r in range(-2, 3):
                vals = [at(x + k, y + r) for k in range(-2, 3)]
                ws = [WEIGHTS[min(abs(v - c), 128)] for v in vals]
                row = ws[1]
                for k in (0, 2, 3, 4):
                    row = f32(row + ws[k])
                total = f32(total + row)
                for k in range(5):
                    acc = f32(acc + f32(vals[k] * ws[k]))
            out[y * w + x] = int(f32(acc / total))  # int() truncates toward zero
    return out


def fuse(vis, th, w, h, mode, strength):
    n = w * h
    if mode == 2:
        det = detail(high_pass(vis, w, h), w, h)
        tl = [clamp(th[i] + strength * det[i], 0, 255) for i in range(n)]
    else:
        tl = list(th)
    gray = []
    for i in range(n):
        t, v = tl[i] + 1, vis[i] + 1
        if t > v:
            a, b = GAIN_THERMAL[t - v] * t // 1024, v
        else:
            a, b = GAIN_VISIBLE[v - t] * v // 1024, t
        m = math.isqrt(a * a + b * b)
        gray.append(output_map(min(m, 362) * 722 // 1024))
    out = bytearray(n + n // 4 + ((w + 1) // 2) * ((h + 1) // 2))
    vpos, upos = n, n + n // 4
    for y in range(h):
        for x in range(w):
            g = gray[y * w + x]
            r = gg = bb = g
            out[y * w + x] = clamp(((66 * r + 129 * gg + 25 * bb) >> 8) + 16, 0, 255)
            if x % 2 == 0:
                if y % 2 == 0:
                    out[upos] = clamp(((112 * bb - 74 * gg - 38 * r) >> 8) + 128, 0, 255)
                    upos += 1
                else:
                    out[vpos] = clamp(((112 * r - 94 * gg - 18 * bb) >> 8) + 128, 0, 255)
                    vpos += 1
    return bytes(out)


class Resolution(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int)]


class MemTab(ctypes.Structure):
    _fields_ = [("memBase", ctypes.c_void_p), ("memSize", ctypes.c_uint), ("memAlignment", ctypes.c_uint),
                ("memSpace", ctypes.c_int), ("memAttribute", ctypes.c_int)]


class Params(ctypes.Structure):
    _fields_ = [("mode", ctypes.c_int), ("strength", ctypes.c_int)]


class Frame(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("data", ctypes.c_void_p)]


def aligned(size):
    raw = ctypes.create_string_buffer(size + 128)
    address = (ctypes.addressof(raw) + 127) // 128 * 128
    return raw, address


def run_library(lib, vis, th, w, h, mode, strength):
    res = Resolution(w, h)
    tabs = (MemTab * 2)()
    assert lib.CF_GetMemSize(ctypes.byref(res), tabs) == 0
    keep = []
    for t in tabs:
        raw, address = aligned(t.memSize)
        keep.append(raw)
        t.memBase = address
    handle = ctypes.c_void_p()
    assert lib.CF_Create(ctypes.byref(res), tabs, ctypes.byref(handle)) == 0
    params = Params(mode, strength)
    assert lib.CF_SetConfig(handle, ctypes.byref(params), ctypes.sizeof(params)) == 0
    vbuf = ctypes.create_string_buffer(bytes(vis), len(vis))
    tbuf = ctypes.create_string_buffer(bytes(th), len(th))
    n = w * h
    obuf = ctypes.create_string_buffer(n + n // 4 + ((w + 1) // 2) * ((h + 1) // 2))
    vf = Frame(w, h, ctypes.addressof(vbuf))
    tf = Frame(w, h, ctypes.addressof(tbuf))
    of = Frame(0, 0, ctypes.addressof(obuf))
    assert lib.CF_Process(handle, ctypes.byref(vf), ctypes.byref(tf), ctypes.byref(of)) == 0
    assert (of.width, of.height) == (w, h)
    return obuf.raw


def main():
    lib = ctypes.CDLL(sys.argv[1])
    lib.CF_SetConfig.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    lib.CF_Process.argtypes = [ctypes.c_void_p] * 4
    failures = 0
    rng = random.Random(20261216)
    for w, h in ((40, 36), (33, 34)):
        vis = [rng.randrange(256) for _ in range(w * h)]
        th = [rng.randrange(256) for _ in range(w * h)]
        # Smooth areas keep the detail filter's weights away from zero.
        vis[: w * 6] = [100 + (i % w) // 4 for i in range(w * 6)]
        for mode, strength in ((1, 0), (2, 0), (2, 15), (2, 50)):
            expected = fuse(vis, th, w, h, mode, strength)
            actual = run_library(lib, vis, th, w, h, mode, strength)
            if expected != actual:
                first = next(i for i in range(len(expected)) if expected[i] != actual[i])
                print("MISMATCH %dx%d mode %d strength %d at byte %d: expected %d, got %d"
                      % (w, h, mode, strength, first, expected[first], actual[first]))
                failures += 1
            else:
                print("ok %dx%d mode %d strength %d" % (w, h, mode, strength))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
