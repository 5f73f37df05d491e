#!/usr/bin/env python3
"""Checks libTermiq.so against a computation written from the documented
coverage (tests/support/termiq_coverage.py), listing and temperature model:
random regions of every shape over a random frame, and gray to temperature
and back over a sweep of parameters."""
import ctypes
import math
import os
import random
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from termiq_coverage import cover as coverage  # noqa: E402

W, H = 37, 23


# ----------------------------------------------------------------- coverage

def statistics(values, pixels):
    hi = lo = None
    for v, p in zip(values, pixels):
        if hi is None or v > hi[0]:
            hi = (v, p)
        if lo is None or v < lo[0]:
            lo = (v, p)
    return hi, lo


# -------------------------------------------------------------------- model

LAW_B = 1400.0
T_LOW, T_HIGH = -20.0, 550.0


def g(t):
    return 1.0 / (math.exp(LAW_B / (t + 273.15)) - 1.0)


LAW_R = 16383.0 / (g(T_HIGH) - g(T_LOW))
LAW_O = -LAW_R * g(T_LOW)
A0, A1 = 0.001, 0.005
CALIBRATION = (b"OCAL" + struct.pack("<I", 2) + struct.pack("<6d", LAW_R, LAW_B, 1.0, LAW_O, A0, A1)
               + struct.pack("<2i", 0, 16383) + struct.pack("<2f", T_LOW, T_HIGH))


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def radiance(t):
    return LAW_R / (math.exp(LAW_B / (t + 273.15)) - 1.0) + LAW_O


def model(eps, dist, refl, amb, hum_fraction):
    tau = math.exp(-dist * (A0 + A1 * hum_fraction))
    return tau, eps, radiance(refl), radiance(amb)


def to_temp(gray, m):
    tau, eps, ur, ua = m
    u = ((gray - (1 - tau) * ua) / tau - (1 - eps) * ur) / eps
    if u - LAW_O <= 0:
        return 12, -273.15
    t = LAW_B / math.log(LAW_R / (u - LAW_O) + 1.0) - 273.15
    if t < T_LOW:
        return 12, t
    if t > T_HIGH:
        return 13, t
    return 0, t


def to_gray(t, m):
    tau, eps, ur, ua = m
    code = 0
    if t < T_LOW:
        code, t = 12, T_LOW
    elif t > T_HIGH:
        code, t = 13, T_HIGH
    gray = math.floor(tau * (eps * radiance(t) + (1 - eps) * ur) + (1 - tau) * ua + 0.5)
    if gray < 0:
        return code or 12, 0
    if gray > 16383:
        return code or 13, 16383
    return code, gray


# ------------------------------------------------------------------- ctypes

class Region(ctypes.Structure):
    _fields_ = [("shape", ctypes.c_int), ("count", ctypes.c_int), ("points", ctypes.c_int * 20)]


class GrayResult(ctypes.Structure):
    _fields_ = [("maxGray", ctypes.c_ushort), ("minGray", ctypes.c_ushort), ("avgGray", ctypes.c_ushort),
                ("reserved", ctypes.c_ushort), ("maxX", ctypes.c_int), ("maxY", ctypes.c_int),
                ("minX", ctypes.c_int), ("minY", ctypes.c_int), ("values", ctypes.POINTER(ctypes.c_ushort)),
                ("count", ctypes.c_int)]


class HotResult(ctypes.Structure):
    _fields_ = [("maxTemp", ctypes.c_float), ("minTemp", ctypes.c_float), ("avgTemp", ctypes.c_float),
                ("maxX", ctypes.c_int), ("maxY", ctypes.c_int), ("minX", ctypes.c_int), ("minY", ctypes.c_int),
                ("values", ctypes.POINTER(ctypes.c_float)), ("count", ctypes.c_int)]


class List(ctypes.Structure):
    _fields_ = [("count", ctypes.c_int), ("items", ctypes.c_void_p)]


class Frame(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("byteLength", ctypes.c_uint), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("bytesPerValue", ctypes.c_float)]


class PointParam(ctypes.Structure):
    _fields_ = [("width", ctypes.c_ushort), ("height", ctypes.c_ushort), ("ambient", ctypes.c_float),
                ("reflected", ctypes.c_float), ("humidity", ctypes.c_float), ("distance", ctypes.c_float),
                ("emissivity", ctypes.c_float), ("reserved", ctypes.c_uint), ("calibrationLength", ctypes.c_uint),
                ("calibration", ctypes.c_char_p), ("extra", ctypes.c_void_p), ("extraLength", ctypes.c_uint)]


MIN_POINTS = [1, 1, 2, 3, 1, 3]


def random_region(rnd):
    shape = rnd.randrange(6)
    count = rnd.randint(MIN_POINTS[shape], 10 if shape in (1, 4) else MIN_POINTS[shape] + 1)
    pts = [(rnd.randint(-4, W + 4), rnd.randint(-4, H + 4)) for _ in range(count)]
    return shape, pts


def main():
    lib = ctypes.CDLL(sys.argv[1])
    rnd = random.Random(20261216)
    failures = []

    grays = [rnd.randrange(0, 16384) for _ in range(W * H)]
    temps = [f32(rnd.uniform(-30, 400)) for _ in range(W * H)]
    gray_buf = (ctypes.c_ushort * (W * H))(*grays)
    temp_buf = (ctypes.c_float * (W * H))(*temps)
    gray_frame = Frame(ctypes.cast(gray_buf, ctypes.c_void_p), W * H * 2, W, H, 2.0)
    temp_frame = Frame(ctypes.cast(temp_buf, ctypes.c_void_p), W * H * 4, W, H, 4.0)

    for case in range(300):
        shape, pts = random_region(rnd)
        region = Region(shape, len(pts))
        for i, (x, y) in enumerate(pts):
            region.points[2 * i], region.points[2 * i + 1] = x, y
        pixels = coverage(shape, pts, W, H)
        count = ctypes.c_int(-1)
        if not lib.TERMIQ_GET_MEMSIZE(ctypes.byref(count), ctypes.byref(region)) or count.value < len(pixels):
            failures.append("memsize %s %s: %d for %d pixels" % (shape, pts, count.value, len(pixels)))
            continue
        inside = all(0 <= x < W and 0 <= y < H for x, y in pts)
        if shape in (3, 5) and inside:
            a, b = abs(pts[1][0] - pts[0][0]), abs(pts[2][1] - pts[0][1])
            inside = a <= pts[0][0] < W - a and b <= pts[0][1] < H - b
        if inside and shape != 4 and count.value != len(pixels):
            failures.append("memsize inside %s %s: %d, want %d" % (shape, pts, count.value, len(pixels)))

        gvals = (ctypes.c_ushort * count.value)()
        gres = GrayResult(values=gvals, count=count.value)
        tvals = (ctypes.c_float * count.value)()
        tres = HotResult(values=tvals, count=count.value)
        regions = List(1, ctypes.cast(ctypes.pointer(region), ctypes.c_void_p))
        if not lib.TERMIQ_REGIONAL_GRAY_MEASUREMENT(ctypes.byref(List(1, ctypes.cast(ctypes.pointer(gres),
                                                    ctypes.c_void_p))), ctypes.byref(gray_frame),
                                                    ctypes.byref(regions)):
            failures.append("gray measurement failed %s %s" % (shape, pts))
            continue
        if not lib.TERMIQ_REGIONAL_TEMP_MEASUREMENT(ctypes.byref(List(1, ctypes.cast(ctypes.pointer(tres),
                                                    ctypes.c_void_p))), ctypes.byref(temp_frame),
                                                    ctypes.byref(regions)):
            failures.append("temp measurement failed %s %s" % (shape, pts))
            continue
        want_g = [grays[y * W + x] for x, y in pixels]
        got_g = list(gvals[:gres.count])
        if got_g != want_g:
            failures.append("gray list %s %s: %s, want %s" % (shape, pts, got_g[:12], want_g[:12]))
            continue
        (hv, hp), (lv, lp) = statistics(want_g, pixels)
        avg = (2 * sum(want_g) + len(want_g)) // (2 * len(want_g))
        got = (gres.maxGray, (gres.maxX, gres.maxY), gres.minGray, (gres.minX, gres.minY), gres.avgGray)
        if got != (hv, hp, lv, lp, avg):
            failures.append("gray stats %s %s: %s, want %s" % (shape, pts, got, (hv, hp, lv, lp, avg)))
        want_t = [temps[y * W + x] for x, y in pixels]
        (hv, hp), (lv, lp) = statistics(want_t, pixels)
        mean = f32(math.fsum(want_t) / len(want_t))
        got = (tres.maxTemp, (tres.maxX, tres.maxY), tres.minTemp, (tres.minX, tres.minY))
        if list(tvals[:tres.count]) != want_t or got != (hv, hp, lv, lp) or abs(tres.avgTemp - mean) > 1e-4:
            failures.append("temp stats %s %s: %s avg %r, want %s avg %r"
                            % (shape, pts, got, tres.avgTemp, (hv, hp, lv, lp), mean))

    calib = ctypes.c_char_p(CALIBRATION)
    for case in range(400):
        eps = f32(rnd.choice([1.0, 0.95, 0.5, 0.2]))
        dist = f32(rnd.choice([0.0, 2.0, 20.0, 100.0]))
        refl = f32(rnd.uniform(-10, 80))
        amb = f32(rnd.uniform(-10, 40))
        hum = f32(rnd.uniform(0, 1))
        param = PointParam(W, H, amb, refl, hum, dist, eps, 0, len(CALIBRATION), calib, None, 0)
        m = model(eps, dist, refl, amb, hum)
        gray = rnd.randrange(0, 16384)
        out = ctypes.c_int(0)
        ok = lib.TERMIQ_POINT_TEMP_MEASUREMENT_C(ctypes.byref(out), gray, ctypes.byref(param))
        code, t = to_temp(gray, m)
        got_code = 0 if ok else lib.TERMIQ_GET_LAST_ERROR_CODE()
        if got_code != code or abs(out.value - int(t * 10000)) > 1:
            failures.append("gray %d eps %r d %r: %d code %d, want %d code %d"
                            % (gray, eps, dist, out.value, got_code, int(t * 10000), code))
        tt = rnd.randrange(-300000, 6000000)
        ok = lib.TERMIQ_TEMP_MAP_TO_GRAY_C(ctypes.byref(out), tt, ctypes.byref(param))
        code, want = to_gray(tt / 10000.0, m)
        got_code = 0 if ok else lib.TERMIQ_GET_LAST_ERROR_CODE()
        if got_code != code or out.value != want:
            failures.append("temp %d: gray %d code %d, want %d code %d" % (tt, out.value, got_code, want, code))

    for f in failures[:20]:
        print(f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
