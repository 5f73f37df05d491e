#!/usr/bin/env python3
"""Bilinear matching of a 1920x1080 NV16 gradient onto 640x480, computed here
from the documented mapping and compared with libMatchora.so within +-1."""
import ctypes
import math
import sys

WV, HV, WT, HT = 1920, 1080, 640, 480
PARAMS = (11000, 9500, 20, (-15) & 0xFFFFFFFF, 0, 0)


def position(centre, thermal, visible, scale, offset):
    scale = scale or 10000
    return visible / 2.0 + (centre / thermal - 0.5) * visible * 10000.0 / scale + offset - 0.5


def sample(plane, start, stride, step, count_x, count_y, px, py, outside):
    if not (-0.5 <= px <= count_x - 0.5 and -0.5 <= py <= count_y - 0.5):
        return outside
    x0, y0 = math.floor(px), math.floor(py)
    fx, fy = px - x0, py - y0
    xa, xb = min(max(x0, 0), count_x - 1), min(max(x0 + 1, 0), count_x - 1)
    ya, yb = min(max(y0, 0), count_y - 1), min(max(y0 + 1, 0), count_y - 1)
    top = plane[start + ya * stride + xa * step] * (1 - fx) + plane[start + ya * stride + xb * step] * fx
    bottom = plane[start + yb * stride + xa * step] * (1 - fx) + plane[start + yb * stride + xb * step] * fx
    return int(top * (1 - fy) + bottom * fy + 0.5)


def signed(v):
    return v - (1 << 32) if v >= 1 << 31 else v


def expected(visible):
    out = bytearray(WT * HT * 2)
    ox, oy = signed(PARAMS[2]), signed(PARAMS[3])
    xs = [position(x + 0.5, WT, WV, PARAMS[0], ox) for x in range(WT)]
    pair_xs = [(position(2 * j + 1.0, WT, WV, PARAMS[0], ox) - 0.5) / 2.0 for j in range(WT // 2)]
    for y in range(HT):
        py = position(y + 0.5, HT, HV, PARAMS[1], oy)
        for x in range(WT):
            out[y * WT + x] = sample(visible, 0, WV, 1, WV, HV, xs[x], py, 16)
        for j in range(WT // 2):
            base = WT * HT + y * WT + 2 * j
            out[base] = sample(visible, WV * HV, WV, 2, WV // 2, HV, pair_xs[j], py, 128)
            out[base + 1] = sample(visible, WV * HV + 1, WV, 2, WV // 2, HV, pair_xs[j], py, 128)
    return out


class SizeInfo(ctypes.Structure):
    _fields_ = [("vw", ctypes.c_uint), ("vh", ctypes.c_uint), ("tw", ctypes.c_uint), ("th", ctypes.c_uint),
                ("reserved", ctypes.c_uint * 4)]


class MemInfo(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint), ("alignment", ctypes.c_uint), ("base", ctypes.c_void_p)]


class ConfigRecord(ctypes.Structure):
    _fields_ = [("count", ctypes.c_uint), ("pairs", ctypes.c_uint * 400)]


def run_library(lib, visible):
    size = SizeInfo(WV, HV, WT, HT)
    memory = MemInfo()
    assert lib.MP_GetMemSize(ctypes.byref(size), ctypes.byref(memory)) == 1
    raw = ctypes.create_string_buffer(memory.size + memory.alignment)
    memory.base = (ctypes.addressof(raw) + memory.alignment - 1) // memory.alignment * memory.alignment
    handle = ctypes.c_void_p()
    assert lib.MP_Create(ctypes.byref(size), ctypes.byref(memory), ctypes.byref(handle)) == 1
    record = ConfigRecord()
    pairs = [(1, WV), (2, HV), (3, WT), (4, HT)] + [(0x20000001 + i, PARAMS[i]) for i in range(6)]
    record.count = len(pairs)
    for i, (k, v) in enumerate(pairs):
        record.pairs[2 * i], record.pairs[2 * i + 1] = k, v
    assert lib.MP_SetConfig(handle, 2, ctypes.byref(record), ctypes.sizeof(record)) == 1
    data = bytes(visible) + bytes(2 * WT * HT)
    inp = ctypes.create_string_buffer(data, len(data))
    out = ctypes.create_string_buffer(WT * HT * 2)
    assert lib.Match_Process(handle, inp, len(data), out, WT * HT * 2) == 1
    return out.raw


def main():
    lib = ctypes.CDLL(sys.argv[1])
    lib.MP_SetConfig.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.Match_Process.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p, ctypes.c_uint]
    visible = bytearray(WV * HV * 2)
    for y in range(HV):
        row = y * WV
        for x in range(WV):
            visible[row + x] = (x * 255 // (WV - 1) + y * 64 // (HV - 1)) // 2 + 40
        for j in range(WV // 2):
            visible[WV * HV + row + 2 * j] = 60 + j * 120 // (WV // 2)
            visible[WV * HV + row + 2 * j + 1] = 200 - y * 120 // HV
    want = expected(visible)
    got = run_library(lib, visible)
    worst = max(abs(a - b) for a, b in zip(want, got))
    print("largest difference %d" % worst)
    return 0 if worst <= 1 else 1


if __name__ == "__main__":
    sys.exit(main())
