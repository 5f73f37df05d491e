#!/usr/bin/env python3
"""Independent model of the Kalorix temperature library, used as the test oracle.

The gray-to-temperature chain (chain.py) is written from the documented
formulas in double precision. The parameters and the frame lines (here), the
calibration block (layout.py), the lookup table and the frame operations
(frames.py) keep the library's 32-bit fields: their single-precision steps are
rounded with struct 'f' after every operation (float32.py); elementary
functions are evaluated in double and rounded once.
"""
import math
import struct
import sys

from chain import KELVIN, Chain, atm_transmittance
from float32 import INT_MIN, f32, fdiv, rf, round_away, u32, wf, wu32
from frames import Frames, body_comp, smooth_temps, uniformity
from layout import BLOCK_SIZE, Off, SPECIAL_NAME, convert_old, default_block

# Parameter definitions, from the parameter table: kind, accepted range, default.
# kinds: 'k' = v x convGain + convOffset, ('s', scale, inverse) = v x scale, 'p' = plain.
MAXI = 2147483647
PARAMS = {
    1: ("k", -8192, 16383, 25.0), 2: ("k", -8192, 16383, 25.0), 3: ("k", -8192, 16383, 25.0),
    4: ("k", -8192, 16383, 25.0), 5: ("s3", -273000, 100000, 20.0), 6: ("s5", 0, 100000, 0.6),
    7: ("s6", 0, 100000000, 0.01), 8: ("s3", -400, 2147000, 0.03), 9: ("s3", 0, 300000, 10000.0),
    10: ("zs", 0, 16383, None), 11: ("p", 0, 4, 2), 12: ("p", 0, 4, 0), 13: ("p", 0, 4, 0),
    14: ("p", 0, 1, 1), 15: ("p", 16, 178, 32), 16: ("k", -8192, 16383, 25.0), 17: ("p", 0, 1, 0),
    18: ("p", 0, 1, 0), 19: ("s3", 10, 1000, 0.97), 20: ("s3", 10, 1000, 1.0),
    21: ("s3", -40000, 80000, 20.0), 22: ("p", 0, 1, 0), 23: ("p", 0, "w", "w/2"),
    24: ("p", 0, "h", "h/2"), 25: ("s3", 30000, 50000, 40.0), 26: ("s3", 10, 1000, 0.97),
    27: ("s3", 0, 10000, 2.0), 28: ("p", 0, 16383, 0), 29: ("p", 0, MAXI, 0), 30: ("p", 1, 256, 1),
    31: ("none", 0, -1, None), 32: ("gain", 0, -1, 0), 33: ("p", 0, 1, 0),
    34: ("s3", -273000, MAXI, 20.0), 35: ("p", 0, 6, 6), 36: ("p", 0, 1, 0),
    37: ("s3", 0, 50000, 0.0), 38: ("p", 0, 2, 1), 39: ("p", 0, 1, 0),
    40: ("s6", -1000000, 1000000, 0.0), 41: ("p", -8192, 16383, 844), 42: ("p", -8192, 16383, 300),
    43: ("s3", 0, 1000, 0.0), 44: ("p", 0, 1, 0), 45: ("s3", 0, 5000, 1.0), 46: ("p", 0, 1, 0),
}
SCALES = {"s3": (f32(0.001), 1000.0), "s5": (f32(0.00001), 100000.0), "s6": (f32(0.000001), 1000000.0)}
KEPT_BY_RESET = (28, 29, 36, 37)


class Estimator:
    """Process-wide ambient estimator state and frame counter."""

    def __init__(self):
        self.n = 0
        self.S = [0.0, 0.0, 0.0, 0.0]
        self.s = 0.0
        self.frames = 0

REF_FIRST = {"done": False}  # process-wide first-measurement flag of the reference body


class Kalorix(Chain, Frames):
    Off = Off
    ref_first = REF_FIRST

    def __init__(self, width=64, height=48, estimator=None):
        self.w, self.h = width, height
        self.est = estimator or Estimator()
        self.p = {}
        self.sel_state = 2
        self.R = self.B = self.O = self.F = 0.0
        self.calibBaseGray = self.minimumGray = 0
        self.baseTemp = 0.0
        self.optDiffGray = 0
        self.refCavity = 0.0
        self.key3()
        self.key4()

    # -- block access
    def block_version(self):
        return u32(self.block, Off.VERSION)

    def bf(self, off):
        return rf(self.block, off)

    def btype(self):
        return u32(self.block, Off.TYPE)

    def special(self):
        name = bytes(self.block[Off.NAME:Off.NAME + 16])
        return self.btype() == 48 and name == SPECIAL_NAME + b"\0"

    # -- keys 3 and 4
    def key3(self):
        for pid, (kind, lo, hi, dflt) in PARAMS.items():
            if pid in KEPT_BY_RESET and pid in self.p:
                continue
            if kind in ("zs", "none", "gain"):
                continue
            if dflt == "w/2":
                self.p[pid] = self.w // 2
            elif dflt == "h/2":
                self.p[pid] = self.h // 2
            elif kind == "p":
                self.p[pid] = dflt
            else:
                self.p[pid] = f32(dflt)
        self.rate1, self.rate2 = 1.0, 0.0
        self.curBaseGray = 8192
        self.tableBaseGray = 8192
        self.hep = self.zs = 0
        self.zeroSetCoeff = 0.0
        self.curRise = 0.0
        self.atm = 1.0
        self.gainLevel = 0
        self.tableScale, self.tableOffset = 1, 0
        self.tableFormat = False
        self.block = default_block()

    def key4(self):
        self.sel_state = 2
        self.hep = self.zs = self.optDiffGray = 0
        self.zeroSetCoeff = 0.0
        self.curRise = 0.0

    # -- parameters
    def bounds(self, pid):
        kind, lo, hi, _ = PARAMS[pid]
        if hi == "w":
            hi = self.w - 1
        elif hi == "h":
            hi = self.h - 1
        return lo, hi

    def check(self, pid, v):
        if pid not in PARAMS or PARAMS[pid][0] in ("none", "gain"):
            return -18
        lo, hi = self.bounds(pid)
        return 0 if lo <= v <= hi else -19

    def sensor(self, v):
        return f32(f32(f32(v) * self.bf(Off.CONV_GAIN)) + self.bf(Off.CONV_OFFSET))

    def held_rise(self, rise):
        # The minimum is applied first, then the maximum: limits that cross end at
        # the maximum, as in the library.
        lo, hi = self.bf(Off.RISE_MIN), self.bf(Off.RISE_MAX)
        if rise < lo:
            return lo
        if rise > hi:
            return hi
        return rise

    def auto_selector(self):
        code = self.p[1]
        if self.sel_state == 2:
            if code <= 6417:
                self.sel_state = 1
        elif code > 6765:
            self.sel_state = 2
        self.p[11] = self.sel_state

    def set(self, pid, v):
        rc = self.check(pid, v)
        if rc:
            return rc
        kind = PARAMS[pid][0]
        if pid == 1 and self.btype() == 178:
            self.p[1] = f32(v)
        elif pid == 3:
            self.p[3] = self.p[1] if self.special() else self.sensor(v)
            self.curRise = self.held_rise(f32(self.p[3] - self.p[5]))
        elif pid == 5:
            if self.p[14] == 1:
                cavity = self.p[1] if self.special() else self.p[3]
                self.p[5] = f32(cavity - self.curRise)
            else:
                self.p[5] = f32(f32(v) * SCALES["s3"][0])
        elif pid == 10:
            pass
        elif pid == 11:
            if self.btype() == 178:
                if v == 0:
                    self.auto_selector()
            else:
                self.p[11] = v
        elif pid == 12:
            self.p[12] = v
            self.tableScale = {1: 32, 2: 8}.get(v, 64)
        elif kind == "k":
            self.p[pid] = self.sensor(v)
        elif kind in SCALES:
            self.p[pid] = f32(f32(v) * SCALES[kind][0])
        else:
            self.p[pid] = v
        return 0

    def get(self, pid):
        """Returns (rc, value)."""
        if pid not in PARAMS or PARAMS[pid][0] == "none":
            return -18, None
        kind = PARAMS[pid][0]
        if pid == 10:
            return 0, self.zs
        if pid == 32:
            return 0, self.gainLevel
        if pid == 1 and self.btype() == 178:
            return 0, round_away(self.p[1])
        if kind == "k":
            d = f32(self.p[pid] - self.bf(Off.CONV_OFFSET))
            return 0, round_away(fdiv(d, self.bf(Off.CONV_GAIN)))
        if kind in SCALES:
            return 0, round_away(self.p[pid] * SCALES[kind][1])
        return 0, self.p[pid]

    def set_list(self, entries, count=None):
        count = len(entries) if count is None else count
        if not 1 <= count <= 256:
            return -20
        for pid, v in entries[:count]:
            rc = self.check(pid, v)
            if rc:
                return rc
        for pid, v in entries[:count]:
            rc = self.set(pid, v)
            if rc:
                return rc
        return 0

    # -- texts
    def version_text(self):
        nums = struct.unpack_from("<4H", self.block, Off.VER_NUMBERS)
        if nums == (0, 0, 0, 0):
            return "V1.0.0.0 build191210"
        y = struct.unpack_from("<H", self.block, Off.BUILD_YEAR)[0]
        m, d = self.block[Off.BUILD_MONTH], self.block[Off.BUILD_DAY]
        return "V%d.%d.%d.%d build%02d%02d%02d" % (nums + (y, m, d))

    def name(self):
        raw = bytes(self.block[Off.NAME:Off.NAME + 64])
        return raw.split(b"\0")[0]

    # -- loading
    def load(self, data, size=None):
        size = len(data) if size is None else size
        if size < 8 or size > BLOCK_SIZE:
            return -13
        version = u32(data, 0)
        if version > 1030:
            return -303
        if version >= 1026:
            own = u32(data, 4)
            if own > BLOCK_SIZE or own > size:
                return -13
            self.block[0:own] = data[0:own]
            return 0
        if size < 13412:
            return -13
        convert_old(self.block, bytes(data))
        return 0

    # -- per-frame update (steps 1 and 2)
    def lines(self, first, second, frame=None):
        """first: 14 words, second: 7 words (ints)."""
        rc = self.decode_first(first)
        if rc:
            return rc
        rc = self.decode_second(second)
        if rc:
            return rc
        return self.refresh_after_lines(frame)

    def conv_field(self, value):
        f = value & 0x3FFF
        s = 8192 - f if f & 0x2000 else f
        return self.sensor(s)

    def decode_first(self, w):
        lo = [x & 0xFFFF for x in w]
        hi = [(x >> 16) & 0xFFFF for x in w]
        if self.p[15] == 178:
            self.p[3] = self.conv_field(lo[0])
            code = hi[0]
            self.p[1] = f32(code)
            f = lo[1]
            if f > 4:
                return -19
            if f:
                self.p[12], self.p[11] = 0, f
            else:
                self.p[12] = 1
                if self.p[11] == 2:
                    self.p[11] = 1 if code <= 6417 else 2
                else:
                    self.p[11] = 2 if code > 6765 else 1
            return 0
        self.p[1] = self.conv_field(lo[0])
        name = bytes(self.block[Off.NAME:Off.NAME + 16])
        if self.p[15] == 48 and name == SPECIAL_NAME + b"\0":
            self.p[3] = self.p[1]
        else:
            self.p[3] = self.conv_field(hi[0])
        self.p[4] = self.conv_field(lo[1])
        # Selectors and flags are whole 16-bit halves (not 14-bit fields), checked
        # in table order, so the first value out of range is the one refused.
        for pid, value, limit in ((11, hi[2], 5), (17, lo[3], 2), (18, hi[3], 2), (12, hi[6], 5)):
            if value >= limit:
                return -19
            self.p[pid] = value
        self.p[16] = self.conv_field(lo[10])
        self.p[2] = self.conv_field(hi[13])
        return 0

    def decode_second(self, s):
        s4 = struct.unpack("<i", struct.pack("<I", s[4] & 0xFFFFFFFF))[0]
        s5 = struct.unpack("<i", struct.pack("<I", s[5] & 0xFFFFFFFF))[0]
        s6 = s[6]
        # Parameter 14 is set before the range check: a refused line still records
        # the frame's flag, while the ambient values stay.
        self.p[14] = 1 if (s6 == 0 and self.p[29] != 0) else 0
        cav = self.p[3]
        if self.p[14] == 0:
            ta = f32(f32(s4) * f32(0.001))
            hum = f32(f32(s5) * f32(0.001))
            if not (-273 <= ta <= 100 and 0 <= hum <= 100):
                return -19
            self.p[5] = ta
            self.p[6] = f32(hum * f32(0.01))
            self.curRise = self.held_rise(f32(cav - ta))
            return 0
        self.est.frames += 1
        if self.est.frames >= 3 * self.p[29]:
            self.est.frames = 0
            self.curRise = self.estimate(self.curRise, cav)
        self.p[5] = f32(cav - self.curRise)
        return 0

    def estimate(self, r, T):
        e = self.est
        n = e.n
        S = e.S
        if n < 10:
            e.s, self.refCavity, r = 0.0, T, 0.0
        elif n < 20:
            e.s, self.refCavity = 0.0, T
            S[0] = f32(S[0] + T)
            r = 0.0
        elif n == 20:
            S[0] = f32(S[0] / 10)
            e.s, self.refCavity = 0.0, S[0]
            S[1] = f32(S[1] + T)
            r = 0.0
        elif n < 30:
            self.refCavity = S[0]
            S[1] = f32(S[1] + T)
            r = f32(T - S[0])
        elif n <= 50:
            M = S[0]
            d = None
            if n == 30:
                S[1] = f32(S[1] / 10)
                d = f32(S[1] - M)
            elif n == 40:
                S[2] = f32(S[2] / 10)
                d = f32(f32(S[2] - M) / 2)
            elif n == 50:
                S[3] = f32(S[3] / 10)
                d = f32(f32(S[3] - M) / 3)
            if d is not None:
                if d > self.bf(Off.EST_RATE):
                    e.s = self.bf(Off.RISE_MIN)
                elif d > self.bf(Off.EST_RATE + 4):
                    e.s = self.bf(Off.RISE_MID)
                else:
                    e.s = self.bf(Off.RISE_SLOW)
            x = f32(T - M)
            if x <= e.s:
                self.refCavity = f32(M - e.s)
                r = e.s
            else:
                self.refCavity, r = M, x
            if 30 <= n <= 39:
                S[2] = f32(S[2] + T)
            elif 40 <= n <= 49:
                S[3] = f32(S[3] + T)
        else:
            x = f32(T - self.refCavity)
            x = max(x, r)
            x = min(x, self.bf(Off.RISE_MAX))
            r = x
        if e.n < 51:
            e.n += 1
        return r


def words_to_line(words, width):
    """Packs 32-bit words into a line of width 16-bit values."""
    out = bytearray(width * 2)
    for i, w in enumerate(words):
        struct.pack_into("<I", out, 4 * i, w & 0xFFFFFFFF)
    return out


def selftest():
    failures = []

    def expect(name, got, want):
        if got != want:
            failures.append("%s: got %r, want %r" % (name, got, want))

    k = Kalorix(640, 512)
    for pid in (43, 34, 45):
        k.set(pid, 500)
        expect("param %d 500" % pid, k.get(pid), (0, 500))
    expect("param 31 read", k.get(31)[0], -18)
    expect("param 32 write", k.set(32, 0), -18)
    expect("param 10 write", k.set(10, 5), 0)
    expect("default sensor read with k 0", k.get(1), (0, INT_MIN))
    expect("version text", k.version_text(), "V1.0.0.0 build191210")
    expect("list count 0", k.set_list([], 0), -20)
    expect("list count 257", k.set_list([(19, 500)] * 257), -20)
    expect("bad third entry", k.set_list([(19, 500), (20, 500), (19, 5)]), -19)
    expect("nothing applied", k.get(19), (0, 970))
    blk = default_block()
    wu32(blk, 0, 1031)
    expect("version 1031", k.load(blk), -303)
    # 14-bit fields: 0x2005 reads -5, 0x1FFF 8191 (before conversion)
    wf(k.block, Off.CONV_GAIN, 1.0)
    first = [0] * 14
    first[0] = 0x2005 << 16
    k.decode_first(first)
    expect("0x2005", k.p[3], -5.0)
    first[0] = 0x1FFF << 16
    k.decode_first(first)
    expect("0x1FFF", k.p[3], 8191.0)
    # type-178 hysteresis through the lines
    k.p[15] = 178
    for start, code, want in ((2, 6418, 2), (2, 6417, 1), (1, 6765, 1), (1, 6766, 2)):
        k.p[11] = start
        first = [0] * 14
        first[0] = code << 16
        k.decode_first(first)
        expect("hysteresis %d from %d" % (code, start), k.p[11], want)
    # estimator on every 6th frame with parameter 29 at 2
    est = Estimator()
    k = Kalorix(64, 48, est)
    k.p[29] = 2
    runs = []
    for frame in range(18):
        before = est.n
        k.decode_second([0] * 7)
        if est.n != before:
            runs.append(frame)
    expect("estimator every 6th frame", runs, [5, 11, 17])
    k.p[29] = 0
    k.decode_second([0, 0, 0, 0, 21500, 40000, 0])
    expect("second line ambient", k.get(5), (0, 21500))
    # Frame operations: values worked out by hand from the rules.
    expect("body 24/36.5 row 0", body_comp(24, 36.5, 0), (0, f32(0.8)))
    expect("body 4/29 row 0", body_comp(4, 29, 0), (0, 5.0))
    expect("body 44/31 row 0", abs(body_comp(44, 31, 0)[1] - 1.7) < 1e-6, True)
    expect("smooth 30.5", smooth_temps(30.0, 30.5, 1.0, 4), (30.125, True))
    expect("smooth 31.5", smooth_temps(30.0, 31.5, 1.0, 4), (31.5, False))
    expect("uniformity W 4", uniformity([100] * 64 * 48, 64, 0, 0, 4, 10, 200, 50, 0.1, 0.1), (0, 0))
    expect("uniformity W 385", uniformity([100] * 64 * 48, 64, 0, 0, 385, 10, 200, 50, 0.1, 0.1), (-19, 0))
    # Conversion chain examples.
    lens = (1, 1, 0)
    # Dry air over 1 km: the path band of 1 km and the aerosol term, exponent
    # 1.3 at 6 and 80, 1.6 above.
    for V, q in ((6.0, 1.3), (80.0, 1.3), (80.5, 1.6)):
        want = (-0.048 * 1.0 + 0.989) * math.exp((-3.91 / V) * 0.0569446 ** q * 1.0)
        expect("visibility %g" % V, abs(atm_transmittance(20, 0, 1, 0, V, lens)[1] - want) < 1e-12, True)
    k = Kalorix(64, 48)
    pts = [{"gray": 0, "temp": 0.0, "tempInt": 0, "emissivity": 0.97, "reflectedTemp": 20.0, "distance": 2.0}]
    expect("default block process", k.process(0, pts), 0)
    expect("no result at the base gray", (pts[0]["result"], pts[0]["temp"], pts[0]["tempInt"]), (-19, -KELVIN, -2731500))
    k.zeroSetCoeff, k.p[3], k.p[16] = 0.00005, 90.0, -40.0
    expect("zero-set 0.00005", k.zero_set()[0], 0)
    rc, t_back = atm_transmittance(20, 0.6, 0.0, 0.03, 10.0, (1, 1, 30))
    rc2, t_ahead = atm_transmittance(20, 0.6, 0.06, 0.03, 10.0, (1, 1, 30))
    expect("negative path", abs(t_back - ((1 - t_ahead) * 1.5 + 1)) < 1e-12, True)
    if failures:
        print("\n".join(failures))
        return 1
    print("selftest passed")
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "selftest":
        sys.exit(selftest())
    print("usage: ref.py selftest", file=sys.stderr)
    sys.exit(2)
