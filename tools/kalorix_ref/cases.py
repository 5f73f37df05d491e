#!/usr/bin/env python3
"""Writes the calibration blocks and the JSON case tables the Kalorix tests replay.

Each case is a list of operations on a fresh instance; the oracle (ref.py) runs
the same operations and records every expected code and value.
cases.py --out DIR
"""
import argparse
import json
import os
import random
import struct

import blocks
from float32 import INT_MIN, f32, to_int
from frames import background_gray, uniformity
from layout import Off
from ref import Kalorix, PARAMS

SEED = 7
W, H = 64, 48


class Runner:
    """Runs operations on the oracle and records the expectations."""

    def __init__(self, files, outdir, w=W, h=H):
        self.k = Kalorix(w, h)
        self.files = files
        self.outdir = outdir
        self.ops = []
        self.w, self.h = w, h

    def load(self, name, size=None):
        data = self.files[name]
        rc = self.k.load(data, size)
        op = {"op": "load", "file": "blocks/" + name, "rc": rc}
        if size is not None:
            op["size"] = size
        self.ops.append(op)
        return rc

    def set(self, pid, v):
        rc = self.k.set(pid, v)
        self.ops.append({"op": "set", "id": pid, "value": v, "rc": rc})
        return rc

    def check(self, pid, v):
        rc = self.k.check(pid, v)
        self.ops.append({"op": "check", "id": pid, "value": v, "rc": rc})

    def get(self, pid):
        rc, v = self.k.get(pid)
        op = {"op": "get", "id": pid, "rc": rc}
        if rc == 0:
            op["value"] = v
        self.ops.append(op)

    def key(self, n):
        getattr(self.k, "key%d" % n)()
        self.ops.append({"op": "key%d" % n})

    def plist(self, entries, count=None):
        rc = self.k.set_list(entries, count)
        self.ops.append({"op": "list", "entries": entries, "count": len(entries) if count is None else count, "rc": rc})

    def lines(self, first, second):
        rc = self.k.lines(first, second)
        self.ops.append({"op": "lines", "first": first, "second": second, "rc": rc})

    def process(self, mode, points):
        pts = [dict(p) for p in points]
        rc = self.k.process(mode, pts)
        self.ops.append({"op": "process", "mode": mode, "points": points, "rc": rc,
                         "expect": [{key: q[key] for key in ("result", "temp", "tempInt", "gray", "step", "limit") if key in q}
                                    for q in pts]})
        return pts

    def state(self):
        k = self.k
        self.ops.append({"op": "state", "rate1": k.rate1, "rate2": k.rate2, "calibBaseGray": k.calibBaseGray,
                         "curBaseGray": k.curBaseGray, "hep": k.hep, "zs": k.zs, "opt": k.optDiffGray,
                         "atm": k.atm})

    def expect_block(self, tag, computed=()):
        name = "expected/%s.bin" % tag
        with open(os.path.join(self.outdir, name), "wb") as fh:
            fh.write(bytes(self.k.block))
        self.ops.append({"op": "block", "file": name, "computed": sorted(computed)})

    def texts(self):
        self.ops.append({"op": "version_text", "text": self.k.version_text()})
        self.ops.append({"op": "name", "text": self.k.name().decode("latin-1")})

    def read_all(self, ids):
        for pid in ids:
            self.get(pid)


def case(name, runner):
    return {"name": name, "width": runner.w, "height": runner.h, "ops": runner.ops}


def param_cases(files, outdir):
    out = []
    rng = random.Random(SEED)
    for blockname in (None, "cur_1028_32.bin", "cur_1030_178.bin", "cur_special_48.bin"):
        tag = blockname or "default block"
        for pid in range(0, 48):
            r = Runner(files, outdir)
            if blockname:
                r.load(blockname)
            r.get(pid)
            if pid in PARAMS and PARAMS[pid][0] not in ("none", "gain"):
                lo, hi = r.k.bounds(pid)
                for v in (lo, hi, lo - 1 if lo > INT_MIN else None, hi + 1 if hi < 2147483647 else None):
                    if v is None:
                        continue
                    r.check(pid, v)
                    r.set(pid, v)
                    r.get(pid)
                first = max(lo, -20000)
                for _ in range(4):
                    v = first + rng.randrange(min(hi, first + 40000) - first + 1)
                    r.set(pid, v)
                    r.get(pid)
                if pid == 5:
                    r.set(14, 0)
                    r.set(5, -1234)
                    r.get(5)
            else:
                r.set(pid, 0)
            out.append(case("param %d, %s" % (pid, tag), r))
    # Parameter 3 sets the rise; parameter 5 then follows the cavity.
    for blockname in ("cur_1028_32.bin", "cur_special_48.bin"):
        r = Runner(files, outdir)
        r.load(blockname)
        r.set(1, 3600)
        r.set(14, 0)
        r.set(5, 21000)
        r.set(3, 3000)
        r.set(14, 1)
        r.set(5, 0)
        r.read_all((1, 3, 5))
        r.set(1, 3900)
        r.set(5, 0)
        r.read_all((1, 3, 5))
        out.append(case("cavity and ambient, %s" % blockname, r))
    # Selector on type-178 blocks: only 0 acts, with hysteresis on parameter 1.
    r = Runner(files, outdir)
    r.load("cur_1030_178.bin")
    for code, sel in ((7000, 3), (7000, 0), (6418, 0), (6417, 0), (6765, 0), (6766, 0), (6000, 4)):
        r.set(1, code)
        r.set(11, sel)
        r.get(11)
    out.append(case("type-178 automatic selector", r))
    return out


def key_cases(files, outdir):
    out = []
    r = Runner(files, outdir)
    r.plist([], 0)
    r.plist([(19, 500)] * 1, 257)
    r.plist([(19, 500), (20, 600), (21, 90000), (22, 1)])
    r.read_all((19, 20, 21, 22))
    r.plist([(19, 500), (20, 600), (5, 2000), (6, 3000)])
    r.read_all((19, 20, 6))
    out.append(case("parameter lists", r))
    r = Runner(files, outdir)
    r.load("cur_1029_34.bin")
    r.plist([(28, 1234), (29, 7), (36, 1), (37, 2500), (19, 800), (33, 1), (23, 3), (12, 2)])
    r.set(14, 0)
    r.set(3, 4000)
    r.key(3)
    r.read_all(range(1, 47))
    r.expect_block("after_key3")
    out.append(case("key 3 keeps 28, 29, 36, 37 and the default block", r))
    r = Runner(files, outdir)
    r.load("cur_1029_34.bin")
    r.set(3, 4000)
    r.set(14, 1)
    r.set(5, 0)
    r.get(5)
    r.key(4)
    r.set(5, 0)
    r.get(5)
    out.append(case("key 4 clears the rise", r))
    r = Runner(files, outdir)
    r.load("cur_1026_178.bin")
    r.set(1, 6000)
    r.set(11, 0)
    r.get(11)
    r.set(1, 6600)
    r.set(11, 0)
    r.get(11)
    r.key(4)
    r.set(11, 0)
    r.get(11)
    out.append(case("key 4 sets the selector state to 2", r))
    return out


def computed_offsets(old_kind178):
    offs = []
    bcs = range(10) if old_kind178 else range(15)
    for bc in bcs:
        offs.append(Off.CALIB_TEMP + 4 * bc)
        z = Off.ZERO_SET + Off.ZERO_REC * bc
        offs += [z, z + 4] + ([z + 8, z + 12] if old_kind178 else [])
        if old_kind178:
            offs.append(Off.CURVE_BASE + Off.CURVE_REC * bc + 8)
    return offs


def block_cases(files, outdir):
    out = []
    for name in sorted(files):
        if not name.startswith("cur_"):
            continue
        r = Runner(files, outdir)
        r.load(name)
        r.expect_block(name[:-4])
        r.texts()
        out.append(case("round trip %s" % name, r))
    for old in ("old_kind1.bin", "old_kind178.bin"):
        for first in (None, "cur_1030_85.bin"):
            r = Runner(files, outdir)
            if first:
                r.load(first)
            r.load(old)
            r.expect_block("%s_over_%s" % (old[:-4], first[:-4] if first else "default"),
                           computed_offsets(old == "old_kind178.bin"))
            r.texts()
            r.load(old)
            r.expect_block("%s_twice_%s" % (old[:-4], first[:-4] if first else "default"),
                           computed_offsets(old == "old_kind178.bin"))
            out.append(case("older %s over %s" % (old, first or "default"), r))
    for bad, size in (("bad_version_1031.bin", None), ("bad_size_over_block.bin", None),
                      ("bad_size_over_passed.bin", None), ("bad_old_truncated.bin", None),
                      ("bad_tiny.bin", None), ("cur_1028_32.bin", 7), ("cur_1028_32.bin", -5),
                      ("old_kind1.bin", 13411)):
        r = Runner(files, outdir)
        r.load("cur_1027_64.bin")
        r.load(bad, size)
        r.expect_block("cur_1027_64_kept")
        r.texts()
        out.append(case("refused %s size %s" % (bad, size), r))
    r = Runner(files, outdir)
    r.load("unterminated_name.bin")
    r.texts()
    out.append(case("unterminated name", r))
    return out


def field14(v):
    """14-bit sign-and-magnitude field for v."""
    return (8192 - v) & 0x3FFF if v < 0 else v


def first_line(rng, sel_c=None, sel_b=None, skip1=0, skip2=0):
    w = [rng.randrange(1 << 32) for _ in range(14)]
    lo = lambda i, v: (w[i] & 0xFFFF0000) | (v & 0xFFFF)  # noqa: E731
    hi = lambda i, v: (w[i] & 0xFFFF) | ((v & 0xFFFF) << 16)  # noqa: E731
    w[0] = lo(0, field14(rng.randrange(-3000, 4000)))
    w[0] = hi(0, field14(rng.randrange(-3000, 4000)))
    w[1] = lo(1, field14(rng.randrange(-3000, 4000)))
    w[2] = hi(2, rng.randrange(5) if sel_c is None else sel_c)
    w[3] = lo(3, skip1)
    w[3] = hi(3, skip2)
    w[6] = hi(6, rng.randrange(5) if sel_b is None else sel_b)
    w[10] = lo(10, field14(rng.randrange(-3000, 4000)))
    w[13] = hi(13, field14(rng.randrange(-3000, 4000)))
    return w


def second_line(ta_milli, hum_milli, flag):
    return [11, 22, 33, 44, ta_milli & 0xFFFFFFFF, hum_milli & 0xFFFFFFFF, flag]


def line_cases(files, outdir):
    out = []
    rng = random.Random(SEED + 1)
    sensors = (1, 2, 3, 4, 16, 11, 12, 17, 18, 5, 6, 14)
    for name in ("cur_1028_32.bin", "cur_1030_81.bin", "old_kind1.bin"):
        r = Runner(files, outdir)
        r.load(name)
        r.set(15, r.k.btype())
        for _ in range(6):
            r.lines(first_line(rng), second_line(rng.randrange(-20000, 40000), rng.randrange(0, 100000), 1))
            r.read_all(sensors)
        out.append(case("line decoding, %s" % name, r))
    r = Runner(files, outdir)
    r.load("cur_special_48.bin")
    r.set(15, 48)
    r.lines(first_line(rng), second_line(20000, 50000, 1))
    r.read_all((1, 3))
    out.append(case("line decoding, special type-48 name", r))
    # Out-of-range selectors and flags stop the decoding with the earlier fields kept.
    for tag, kwargs in (("selector C 5", {"sel_c": 5}), ("skip flag 1 at 2", {"skip1": 2}),
                        ("skip flag 2 at 2", {"skip2": 2}), ("selector B 5", {"sel_b": 5})):
        r = Runner(files, outdir)
        r.load("cur_1028_32.bin")
        r.lines(first_line(rng, sel_c=1, sel_b=1), second_line(20000, 50000, 1))
        r.lines(first_line(rng, **kwargs), second_line(25000, 50000, 1))
        r.read_all(sensors)
        out.append(case("line refused: %s" % tag, r))
    # Type 178: range flag and hysteresis through the lines.
    r = Runner(files, outdir)
    r.load("cur_1029_178.bin")
    r.set(15, 178)
    for code, flag in ((7000, 3), (6418, 0), (6417, 0), (6765, 0), (6766, 0), (6500, 0), (6500, 5)):
        w = [0] * 14
        w[0] = field14(2500) | (code << 16)
        w[1] = flag
        r.lines(w, second_line(20000, 50000, 1))
        r.read_all((1, 3, 11, 12))
    out.append(case("type-178 range flag and hysteresis", r))
    # Ambient and humidity limits leave the ambient state alone.
    r = Runner(files, outdir)
    r.load("cur_1028_32.bin")
    r.lines(first_line(rng, sel_c=1, sel_b=1), second_line(21000, 50000, 1))
    for ta, hum in ((-273000, 0), (100000, 100000), (-273001, 50000), (100001, 50000), (20000, -1), (20000, 100001)):
        r.lines(first_line(rng, sel_c=1, sel_b=1), second_line(ta, hum, 1))
        r.read_all((5, 6))
    out.append(case("ambient and humidity limits", r))
    return out


def point_cases(files, outdir):
    """Mode 0 and mode 1 against the oracle for every generated block."""
    out = []
    rng = random.Random(SEED + 2)
    names = sorted(n for n in files if n.startswith("cur_")) + ["old_kind1.bin", "old_kind178.bin"]
    ambients = ((20000, 60000, 6000), (-5000, 30000, 80000), (35000, 90000, 80500))
    for name in names:
        r = Runner(files, outdir)
        r.load(name)
        k = r.k
        r.set(15, k.btype())
        r.set(14, 0)
        r.set(12, rng.randrange(2))
        if k.btype() != 178:
            r.set(11, rng.randrange(5))
        gain, offset = k.bf(Off.CONV_GAIN), k.bf(Off.CONV_OFFSET)
        curve = k.idx()[0]
        calib = k.bf(Off.CALIB_TEMP + 4 * curve)
        code = lambda deg: int(round((deg - offset) / gain))  # noqa: E731
        cav = calib + rng.uniform(-3.0, 3.0)
        if k.btype() == 178:
            r.set(1, int(k.bf(Off.RATE_REF + 4 * curve)) + rng.randrange(-200, 200))
        else:
            r.set(1, code(cav))
        r.set(3, code(cav))
        r.set(16, code(cav + rng.uniform(-2.0, 2.0)))
        r.set(2, code(cav - k.bf(Off.CALIB_TEMP + 4 * curve) + k.bf(Off.OPT_REF + 4 * curve)))
        for ta, hum, vis in ambients:
            r.set(5, ta)
            r.set(6, hum)
            r.set(9, vis)
            points = []
            base = k.curBaseGray
            grays = [0, 1, 100, 4000, 8000, 12000, 16000, 16383]
            for _ in range(40):
                points.append({
                    "gray": rng.choice(grays + [base + rng.randrange(-300, 300)] * 4),
                    "temp": 0.0, "tempInt": 0,
                    "emissivity": rng.choice((0.01, 0.5, 0.97, 1.0)),
                    "reflectedTemp": rng.choice((-273.15, -40.0, 20.0, 500.0)),
                    "distance": rng.choice((0.0, 2.0, 100.0, 10000.0)),
                })
            for p in points:
                for key in ("emissivity", "reflectedTemp", "distance"):
                    p[key] = f32(p[key])
            done = r.process(0, points)
            r.state()
            back = []
            for p, q in zip(points, done):
                b = dict(p)
                # Back to gray from halfway between the temperatures of the
                # point's gray and the next: a temperature read from a gray
                # sits on the edge of its step, where the truncation is a
                # matter of rounding, and tests nothing of the chain.
                mid = None
                if q.get("result") == 0:
                    rc, t = k.trsmit(p["distance"] * 0.001)
                    code, up = k.gray2temp(p["gray"] + 1, p["emissivity"], p["reflectedTemp"], t)
                    if rc == 0 and code == 0:
                        mid = f32((q["temp"] + up) / 2)
                b["temp"] = mid if mid is not None else f32(rng.uniform(-30.0, 400.0))
                b["tempInt"] = to_int(f32(b["temp"] * 10000))
                back.append(b)
            r.process(1, back)
        r.set(46, 1)
        r.process(1, back[:10])
        out.append(case("points %s" % name, r))
    return out


def rate_edge_cases(files, outdir):
    """The documented chain truncates the compensated gray (gray - base) /
    rspnsRate1: at a rate of exactly 1 every gray difference is whole, while a
    rate a hair above 1 puts each just below its whole gray, which truncates
    one step lower. A type-178 block's rate is 1 + h r0 + h^2 r1 with h =
    (sensor 1 - rate reference) / 100000, so its rate sits within a hair of 1
    and its points lie within a hair of whole compensated grays. One case on
    each side of the step."""
    out = []
    name = "cur_1030_178.bin"
    probe = Kalorix(W, H)
    probe.load(files[name])
    probe.set(15, probe.btype())
    probe.set(14, 0)
    probe.set(12, 0)
    curve = probe.idx()[0]
    ref_v = int(round(probe.bf(Off.RATE_REF + 4 * curve)))
    gain, offset = probe.bf(Off.CONV_GAIN), probe.bf(Off.CONV_OFFSET)
    cav = int(round((probe.bf(Off.CALIB_TEMP + 4 * curve) - offset) / gain))
    above = f32(1.0 + 2 ** -23)
    wanted = {"a rate of exactly 1: gray differences stay whole": 1.0,
              "a rate one float step above 1: gray differences truncate one step lower": above}
    for label, rate in wanted.items():
        for v in sorted(range(ref_v - 3000, ref_v + 3000), key=lambda x: abs(x - ref_v)):
            probe.set(1, v)
            probe.set(3, cav)
            probe.set(16, cav)
            if probe.calc_rates() == 0 and probe.rate1 == rate and probe.rate2 == 0:
                break
        else:
            continue
        r = Runner(files, outdir)
        r.load(name)
        for pid, value in ((15, r.k.btype()), (14, 0), (12, 0), (1, v), (3, cav), (16, cav)):
            r.set(pid, value)
        r.process(0, [{"gray": 0, "temp": 0.0, "tempInt": 0, "emissivity": 1.0, "reflectedTemp": 20.0,
                       "distance": 0.0}])
        base = r.k.curBaseGray
        points = [{"gray": base + n, "temp": 0.0, "tempInt": 0, "emissivity": 1.0, "reflectedTemp": 20.0,
                   "distance": 0.0} for n in (-300, -5, -1, 1, 2, 5, 300, 3000)]
        r.process(0, points)
        r.state()
        out.append(case("points %s, %s" % (name, label), r))
    return out


def frame_file(outdir, tag, values, fmt):
    name = "expected/%s.bin" % tag
    with open(os.path.join(outdir, name), "wb") as fh:
        fh.write(struct.pack("<%d%s" % (len(values), fmt), *values))
    return name


def frame_cases(files, outdir):
    """Lookup tables, frame conversion, background gray and uniformity."""
    out = []
    rng = random.Random(SEED + 3)
    for name in ("cur_1028_32.bin", "cur_1029_81.bin", "cur_1030_178.bin", "cur_1027_16.bin"):
        for fmt in (0, 1):
            r = Runner(files, outdir)
            r.load(name)
            k = r.k
            r.set(15, k.btype())
            r.set(14, 0)
            r.set(12, 1)
            curve = k.idx()[0]
            code = int(round((k.bf(Off.CALIB_TEMP + 4 * curve) - k.bf(Off.CONV_OFFSET)) / k.bf(Off.CONV_GAIN)))
            for pid in ((3, 16) if k.btype() == 178 else (1, 3, 16)):
                r.set(pid, code)
            r.set(33, fmt)
            r.process(0, [{"gray": 8000, "temp": 0.0, "tempInt": 0, "emissivity": 0.97, "reflectedTemp": 20.0,
                           "distance": 2.0}])
            rc, table, scale, offset = k.build_lut()
            tag = "lut_%s_%d" % (name[:-4], fmt)
            r.ops.append({"op": "lut", "rc": rc, "scale": scale, "offset": offset, "format": fmt,
                          "file": frame_file(outdir, tag, [int(v) for v in table] if fmt else table,
                                             "H" if fmt else "f") if rc == 0 else None})
            for comp, moved in ((0, 0), (0, 23), (1, -17)):
                r.set(39, comp)
                r.set(40, 3000)
                r.set(41, 150)
                r.set(42, 350)
                k.curBaseGray += moved
                r.ops.append({"op": "move_base", "delta": moved})
                base = k.curBaseGray
                frame = [min(16383, max(0, base + rng.randrange(-600, 900))) for _ in range(W * H)]
                if comp == 0:
                    frame[3] = 65535
                rc, conv = k.convert(frame, table)
                ftag = "%s_c%d_m%d" % (tag, comp, moved)
                r.ops.append({"op": "convert", "rc": rc, "frame": frame_file(outdir, ftag + "_frame", frame, "H"),
                              "file": frame_file(outdir, ftag + "_out", [int(v) for v in conv] if fmt else conv,
                                                 "H" if fmt else "f")})
            out.append(case("table and frames %s format %d" % (name, fmt), r))
    # Background gray of assorted frames.
    r = Runner(files, outdir)
    shapes = {
        "flat": [5000] * (W * H),
        "two levels": [3000] * (W * H // 2) + [9000] * (W * H // 2),
        "ramp": [i * 5 for i in range(W * H)],
        "noise": [rng.randrange(16384) for _ in range(W * H)],
        "hot spot": [4000] * (W * H - 50) + [16383] * 50,
        "zeros": [0] * (W * H - 10) + [100] * 10,
        "beyond range": [100] * (W * H - 1) + [16384],
    }
    for tag, frame in shapes.items():
        rc, g = background_gray(frame)
        r.ops.append({"op": "bkg", "frame": frame_file(outdir, "bkg_" + tag.replace(" ", "_"), frame, "H"),
                      "rc": rc, "gray": g})
    out.append(case("background gray", r))
    # Uniformity over flat and noisy regions.
    r = Runner(files, outdir)
    regions = [
        ("flat", [2000] * (W * H), (0, 0, 20, 20)),
        ("noise", [rng.randrange(600, 3900) for _ in range(W * H)], (3, 4, 40, 30)),
        ("soft noise", [2000 + rng.randrange(-60, 60) for _ in range(W * H)], (0, 0, 64, 48)),
        ("stripes", [(1000 if (i // 3) % 2 else 3500) for i in range(W * H)], (5, 5, 30, 30)),
        ("small", [rng.randrange(600, 3900) for _ in range(W * H)], (10, 10, 5, 6)),
    ]
    for tag, frame, (x0, y0, rw, rh) in regions:
        for hi, lo, ks, kn in ((4000, 500, 0.1, 0.1), (2100, 1900, 1.0, 5.0), (3000, 2500, 0.5, 200.0)):
            rc, flag = uniformity(frame, W, x0, y0, rw, rh, hi, lo, f32(ks), f32(kn))
            r.ops.append({"op": "uniformity", "frame": frame_file(outdir, "uni_" + tag.replace(" ", "_"), frame, "H"),
                          "x0": x0, "y0": y0, "w": rw, "h": rh, "hi": hi, "lo": lo, "kStd": ks, "kNbr": kn,
                          "rc": rc, "flag": flag})
    out.append(case("uniformity", r))
    return out


def estimator_cases(files, outdir):
    """One long run: the estimator's state lives once per process."""
    r = Runner(files, outdir)
    r.load("cur_1028_32.bin")
    r.set(15, 32)
    k = r.k
    frames = []
    gain, offset = k.bf(Off.CONV_GAIN), k.bf(Off.CONV_OFFSET)

    def frame(period, cavity_deg, flag=0):
        if period is not None:
            r.set(29, period)
        code = int(round((cavity_deg - offset) / gain))
        w = [0] * 14
        w[0] = field14(code) << 16 | field14(code)
        w[2] = 1 << 16
        w[6] = 1 << 16
        r.lines(w, second_line(19500, 45000, flag))
        r.get(5)
        frames.append({"calls": k.est.n, "cavity": k.p[3], "period": k.p[29]})

    for i in range(160):
        frame(1, 25.0 + 0.08 * i)
    for i in range(60):
        frame(2, 37.0 - 0.05 * i)
    for i in range(3):
        frame(0, 30.0)
    c = case("estimator over warming and cooling", r)
    c["frames"] = frames
    return [c]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    files = blocks.generate(SEED)
    os.makedirs(os.path.join(args.out, "blocks"), exist_ok=True)
    os.makedirs(os.path.join(args.out, "expected"), exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(args.out, "blocks", name), "wb") as fh:
            fh.write(data)
    tables = {
        "params": param_cases(files, args.out),
        "keys": key_cases(files, args.out),
        "blocks": block_cases(files, args.out),
        "lines": line_cases(files, args.out),
        "estimator": estimator_cases(files, args.out),
        "points": point_cases(files, args.out) + rate_edge_cases(files, args.out),
        "frames": frame_cases(files, args.out),
    }
    for name, cases in tables.items():
        with open(os.path.join(args.out, "cases_%s.json" % name), "w") as fh:
            json.dump(cases, fh)


if __name__ == "__main__":
    main()
