#!/usr/bin/env python3
"""Checks libRaskel.so's gain against a computation written here from the
documented window rules: random frames, manual windows and tail cuts; the
8-bit images and the reported windows must match exactly."""
import ctypes
import math
import random
import sys


def window(values, cut_low, cut_high):
    n = len(values)
    hist = [0] * 16384
    for v in values:
        hist[min(v, 16383)] += 1
    lo, total = 16383, 0
    for g in range(16384):
        total += hist[g]
        if total > n * cut_low // 10000:
            lo = g
            break
    hi, total = 0, 0
    for g in range(16383, -1, -1):
        total += hist[g]
        if total > n * cut_high // 10000:
            hi = g
            break
    return lo, hi


def gain(values, lo, hi):
    if hi - lo < 1:
        return [128] * len(values)
    out = []
    for v in values:
        x = (min(v, 16383) - lo) * 255 / (hi - lo)
        out.append(max(0, min(255, math.floor(x + 0.5))))
    return out


class Cap(ctypes.Structure):
    _fields_ = [("bytes", ctypes.c_ubyte * 16)]


class Create(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("cap", Cap)]


class MemTab(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint), ("alignment", ctypes.c_uint), ("base", ctypes.c_void_p)]


class Item(ctypes.Structure):
    _fields_ = [("key", ctypes.c_int), ("value", ctypes.c_int)]


class Input(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ushort))]


def main():
    lib = ctypes.CDLL(sys.argv[1])
    with open(sys.argv[2], "rb") as f:
        params = f.read()
    rnd = random.Random(1216)
    failures = []
    for case in range(60):
        w, h = rnd.randint(1, 40), rnd.randint(1, 30)
        base = rnd.randrange(0, 16000)
        spread = rnd.choice([0, 1, 50, 3000, 20000])
        values = [max(0, min(65535, base + rnd.randint(-spread, spread))) for _ in range(w * h)]
        create = Create(w, h)
        tabs = (MemTab * 2)()
        handle = ctypes.c_void_p()
        assert lib.IFR_ISP_GetAlgCapInfo(params, len(params), ctypes.byref(create.cap)) == 0
        assert lib.IFR_ISP_GetMemSize(ctypes.byref(create), tabs) == 0
        assert lib.IFR_ISP_AllocMemTab(tabs, 2) == 0
        assert lib.IFR_ISP_Create(ctypes.byref(create), tabs, ctypes.byref(handle)) == 0
        assert lib.IFR_ISP_SetConfig(handle, 3, params, len(params)) == 0

        def setkey(k, v):
            assert lib.IFR_ISP_SetConfig(handle, 1, ctypes.byref(Item(k, v)), 8) == 0

        manual = case % 2 == 0
        if manual:
            lo = rnd.randrange(-100, 16000)
            hi = lo + rnd.choice([0, 1, 2, 255, 4000])
            setkey(1312, 9)
            setkey(525, lo)
            setkey(524, hi)
        else:
            cut_low, cut_high = rnd.randrange(0, 2000), rnd.randrange(0, 2000)
            setkey(1312, 0)
            setkey(768, cut_low)
            setkey(769, cut_high)
            lo, hi = window(values, cut_low, cut_high)
        data = (ctypes.c_ushort * (w * h))(*values)
        out = (ctypes.c_ubyte * (w * h))()
        assert lib.IFR_ISP_Process(handle, ctypes.byref(Input(w, h, data)), None, None, 1, out) == 0
        got = list(out)
        want = gain(values, lo, hi)
        got_window = []
        for key in (1446, 1447):
            item = Item(key, 0)
            lib.IFR_ISP_GetConfig(handle, 1, ctypes.byref(item), 8)
            got_window.append(item.value)
        if got != want or got_window != [lo, hi]:
            failures.append("case %d %s: window %s want %s; first %s want %s"
                            % (case, "manual" if manual else "auto", got_window, [lo, hi], got[:8], want[:8]))
        assert lib.IFR_ISP_FreeMemTab(tabs, 2) == 0
    for f in failures[:20]:
        print(f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
