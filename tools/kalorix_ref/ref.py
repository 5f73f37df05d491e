#!/usr/bin/env python3
"""Independent model of the Kalorix temperature library, used as the test oracle.

The gray-to-temperature chain (chain.py) is written from the documented
formulas in double precision. The parameters, the calibration block, the frame
lines, the lookup table and the frame operations here keep the library's
32-bit fields: their single-precision steps are rounded with struct 'f' after
every operation; elementary functions are evaluated in double and rounded once.
"""
import json
import math
import struct
import sys

from chain import KELVIN, Chain, atm_transmittance

INT_MIN = -2147483648
EPS_TEXT = 1.1920929e-7
BLOCK_SIZE = 14336
SPECIAL_NAME = b"QX-7RM4821KP-06"


def f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


EPS = f32(EPS_TEXT)
K273 = f32(273.15)


def to_int(x):
    """Float to 32-bit integer: truncation, no result gives INT_MIN."""
    if isinstance(x, float) and math.isnan(x):
        return INT_MIN
    if not (-2147483649.0 < x < 2147483648.0):
        return INT_MIN
    return int(x)


def round_away(x):
    if isinstance(x, float) and (math.isnan(x) or math.isinf(x)):
        return INT_MIN
    a = abs(x)
    r = math.floor(a)
    if a - r >= 0.5:
        r += 1
    return to_int(math.copysign(r, x) if r else 0.0)


def fdiv(a, b):
    if b == 0:
        if a == 0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return f32(a / b)


def fexp(x):
    try:
        return f32(math.exp(x))
    except OverflowError:
        return math.inf


def u32(b, off):
    return struct.unpack_from("<I", b, off)[0]


def i32(b, off):
    return struct.unpack_from("<i", b, off)[0]


def rf(b, off):
    return struct.unpack_from("<f", b, off)[0]


def wf(b, off, v):
    struct.pack_into("<f", b, off, f32(v))


def wu32(b, off, v):
    struct.pack_into("<I", b, off, v & 0xFFFFFFFF)


# Current block layout (byte offsets).
class Off:
    VERSION, SIZE, TYPE, RES12, NAME = 0, 4, 8, 12, 16
    RANGE_MIN, RANGE_MAX = 80, 100
    RATE_REF, CALIB_TEMP, RISE_REF = 120, 620, 1120
    CURVE_BASE, CURVE_REC = 1620, 68
    GAIN_OFFSET, GAIN_REC = 3320, 36
    ZERO_SET, ZERO_REC = 7820, 32
    ATM_LENS, LENS_REC = 8620, 32
    RATE_CURVE, RATE_REC = 9420, 32
    CONV_GAIN, CONV_OFFSET, CALIB_OPT = 10220, 10224, 10228
    RISE_MAX, EST_RATE, RISE_MIN, RISE_MID, RISE_SLOW = 10392, 10396, 10408, 10412, 10416
    OPT_REF = 10420
    VER_NUMBERS, BUILD_YEAR, BUILD_MONTH, BUILD_DAY = 10920, 10928, 10930, 10931


def default_block():
    b = bytearray(BLOCK_SIZE)
    wu32(b, Off.VERSION, 1028)
    wu32(b, Off.SIZE, BLOCK_SIZE)
    wu32(b, Off.TYPE, 32)
    wf(b, Off.RANGE_MIN, -40.0)
    wf(b, Off.RANGE_MIN + 4, -40.0)
    wf(b, Off.RANGE_MAX, 180.0)
    wf(b, Off.RANGE_MAX + 4, 650.0)
    return b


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


def fmul(*xs):
    r = xs[0]
    for x in xs[1:]:
        r = f32(r * x)
    return r


# ---------------------------------------------------------------- table, frames and frame operations
def scale16(B):
    return {1: 32, 2: 8}.get(B, 64)


class Frames:
    """Lookup table, frame conversion and frame operations (mixin)."""

    def node_temp(self, gray):
        code, temp = self.gray2temp(gray, self.p[19], self.p[34], self.atm)
        return code, (-K273 if code == -19 else temp)

    def node_gray(self, temp):
        code, g = self.temp2gray(temp, self.p[19], self.p[34], self.atm)
        return code, (0 if code == -19 else g)

    def build_lut(self):
        """Returns (rc, values list of 16384, scale, offset)."""
        fmt16 = self.p[33] == 1
        scale, offset = (scale16(self.p[12]), 0) if fmt16 else (1, 0)
        self.tableScale, self.tableOffset, self.tableFormat = scale, offset, fmt16
        code, thi = self.node_temp(16383)
        if code not in (0, -300, -301):
            return code, None, scale, offset
        grays, values = [], []
        for i in range(256):
            temp = f32(f32(-40) + f32(f32(f32(i) * f32(thi + 40)) / 255))
            code, g = self.node_gray(temp)
            if code not in (0, -300, -301, -19):
                return code, None, scale, offset
            v = f32(f32(f32(temp + K273) - offset) * scale) if fmt16 else temp
            grays.append(g)
            values.append(min(v, 65535.0))
        if grays[0] > 16383:
            return -302, None, scale, offset
        table = [0.0] * 16384
        store = (lambda v: float(to_int(v) & 0xFFFF)) if fmt16 else (lambda v: v)  # noqa: E731
        pg, pv = grays[0], values[0]
        for j in range(pg):
            table[j] = store(pv)
        for i in range(1, 256):
            g = min(grays[i], 16383)
            for j in range(pg, g):
                line = f32(pv + f32(f32(f32(values[i] - pv) * f32(j - pg)) / f32(g - pg)))
                table[j] = store(line)
            pg, pv = g, values[i]
            if values[i] >= 65535.0:
                break
        # the last gray reached is the last node processed: it and all above get its value
        for j in range(pg, 16384):
            table[j] = store(pv)
        self.tableBaseGray = self.curBaseGray
        self.lut = table
        return 0, table, scale, offset

    def bkg_setup(self):
        E, Bd = self.p[42], self.p[41]
        if self.btype() == 81:
            curve = self.idx()[0]
            w = self.bf(Off.GAIN_OFFSET + Off.GAIN_REC * curve + 4)
            d = to_int(f32(f32(E) * w))
            df = f32(d)
            E = to_int(f32(fmul(df, df, self.rate2) + f32(df * self.rate1)))
            Bd = to_int(f32(f32(Bd) * w))
        tc = fdiv(self.atm, f32(self.p[45] + EPS))
        E = to_int(f32(f32(E) * tc))
        Bd = to_int(f32(f32(Bd) * tc))
        slope = self.p[40]
        comp = f32(slope * f32(E - Bd))
        weight = self.p[43] if self.p[22] == 1 else 1.0
        return E, Bd, slope, comp, weight

    @staticmethod
    def comp_value(setup, t):
        E, Bd, slope, comp, weight = setup
        if E < t <= E + 100:
            c = f32(f32(comp / f32(100)) * f32(100 + E - t))
        elif t <= E:
            c = f32(f32(t - Bd) * slope)
        else:
            c = 0.0
        return f32(c * weight)

    def convert(self, frame, table):
        """frame: flat list of grays. Returns (rc, outputs list)."""
        n = self.w * self.h
        if self.p[17] == 1 or self.p[18] == 1:
            return 0, [0] * n
        bkg = 0
        comp = self.p[39] == 1
        if comp:
            rc, bkg = background_gray(frame)
            if rc:
                return rc, None
        setup = self.bkg_setup()
        drift = self.curBaseGray - self.tableBaseGray
        out = []
        for g in frame:
            v = table[max(0, min(16383, g - drift))]
            if comp:
                c = self.comp_value(setup, g - bkg)
                if self.tableFormat:
                    add = to_int(f32(f32(self.tableScale) * c)) & 0xFFFF
                    add = add - 65536 if add >= 32768 else add
                    v = float((int(v) + add) & 0xFFFF)
                else:
                    v = f32(v + f32(f32(self.tableScale) * c))
            if not self.tableFormat and self.p[46] == 1:
                v = float(to_int(f32(v * 10000)))
            out.append(v)
        return 0, out

    def bkg_temp(self, frame, target):
        """Sub-function 8; the same rule as one pixel of the frame conversion."""
        if self.p[17] == 1 or self.p[18] == 1:
            return 0, None
        rc, bkg = background_gray(frame)
        if rc:
            return rc, None
        return 0, self.comp_value(self.bkg_setup(), target - bkg)


def background_gray(frame):
    """Trimmed mean gray between the 5 % and 95 % points of the histogram."""
    n = len(frame)
    hist = [0] * 16384
    for g in frame:
        if g > 16383:
            return -19, None
        hist[g] += 1
    acc, running = [0] * 16384, 0
    low = high = None
    for j in range(16384):
        running += hist[j]
        acc[j] = running
        share = running / n
        if low is None and share > 0.05:
            low = j
        if high is None and share >= 0.95:
            high = j
    low = low or 0
    high = high or 0
    total = sum(j * hist[j] for j in range(low, high + 1))
    count = acc[high] if low == 0 else acc[high] - acc[low - 1]
    return 0, min(16383, to_int(total / (count + EPS)))


BODY_X = (31.0, 31.5, 32.5, 32.9, 33.3, 33.5, 33.7, 33.9, 34.1, 34.3, 34.5, 34.7, 34.9, 35.1, 35.3,
          35.5, 35.7, 35.9, 36.1, 36.3, 36.5, 36.7, 36.9, 37.1, 37.3, 37.5, 37.9, 38.5, 39.0)
BODY_ROWS = (
    (3.3, 3.0, 2.45, 2.3, 2.28, 2.29, 2.33, 2.27, 2.19, 2.08, 1.94, 1.81, 1.64, 1.53, 1.4, 1.3, 1.2, 1.1, 1.0,
     0.9, 0.8, 0.73, 0.65, 0.58, 0.53, 0.49, 0.44, 0.35, 0.25),
    (2.8, 2.65, 2.38, 2.48, 2.65, 2.68, 2.63, 2.52, 2.39, 2.24, 2.08, 1.91, 1.73, 1.56, 1.42, 1.34, 1.28, 1.22,
     1.16, 1.14, 1.06, 0.97, 0.91, 0.86, 0.83, 0.81, 0.7, 0.52, 0.4),
    (3.6, 3.3, 2.78, 2.6, 2.39, 2.34, 2.33, 2.26, 2.2, 2.08, 1.94, 1.8, 1.65, 1.55, 1.5, 1.43, 1.38, 1.34, 1.3,
     1.25, 1.2, 1.16, 1.1, 1.05, 0.97, 0.92, 0.79, 0.59, 0.4),
)


def body_comp(ta, ts, row):
    ta, ts = f32(ta), f32(ts)
    a = f32(0.12) if ta <= 12 else (f32(0.08) if ta >= 20 else f32(0.1))
    shift = max(-3.0, min(3.0, f32(f32(24 - ta) * a)))
    f = f32(ts + shift)
    if math.isnan(f):
        return -19, None
    X = [f32(x) for x in BODY_X]
    vals = [f32(v) for v in BODY_ROWS[row]]
    if f >= X[-1]:
        lo = hi = 28
    elif f <= X[0]:
        lo = hi = 0
    else:
        for i in range(1, 29):
            if f == X[i]:
                lo = hi = i
                break
            if f < X[i]:
                lo, hi = i - 1, i
                break
    v = vals[lo]
    if lo != hi:
        v = f32(vals[lo] + f32(f32(f32(vals[hi] - vals[lo]) * f32(f - X[lo])) / f32(X[hi] - X[lo])))
    return 0, max(0.0, min(5.0, f32(v + shift)))


def uniformity(frame, width, x0, y0, W, H, hi, lo, k_std, k_nbr):
    """Returns (rc, flag); double precision as the test itself."""
    if W > 384 or H > 384 or W < 3 or H < 3:
        return -19, 0
    if W < 5 or H < 5:
        return 0, 0
    s = f32(f32(hi - lo) / 10)
    std_thr, nbr_thr = f32(k_std * s), f32(k_nbr * s)
    at = lambda x, y: frame[(y0 + y) * width + x0 + x]  # noqa: E731
    q = []
    for r in range(1, H - 1):
        row = []
        for c in range(1, W - 1):
            nb = sum(at(c + dx, r + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)
            row.append(nb / 8.0 * 0.7 + at(c, r) * 0.3)
        q.append(row)
    flat = [v for row in q for v in row]
    count = len(flat)
    mean = sum(flat) / count
    if not mean > 0:
        return -19, 0
    inside = sum(1 for v in flat if lo < v < hi)
    std = math.sqrt(sum((v - mean) ** 2 for v in flat) / count)
    share = inside / count
    if std < std_thr or share < 0.05:
        return 0, 0
    below = 0
    for r in range(1, len(q) - 1):
        for c in range(1, len(q[0]) - 1):
            d2 = sum((q[r + dy][c + dx] - q[r][c]) ** 2 for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)
            if math.sqrt(d2) < nbr_thr:
                below += 1
    m = below / ((len(q) - 2) * (len(q[0]) - 2))
    if m > 0.75 or (0.05 <= share < 0.25 and m > 0.5):
        return 0, 0
    return 0, 1


def smooth_temps(prev, cur, th, n):
    """Time-domain smoothing of one pair; returns (new previous, smoothed)."""
    if abs(f32(cur - prev)) >= th:
        return cur, False
    return f32(f32(f32(f32(n - 1) * prev) + cur) / f32(n)), True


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


def response_exp(R, B, O, F, T, flag):
    """Returns (rc, gray)."""
    if not T >= f32(0.0001):
        return -19, None
    e = f32(fexp(fdiv(B, T)) - (F if flag else 1.0))
    if not abs(e) >= EPS:
        return -19, None
    return 0, to_int(f32(fdiv(R, e) + O))


def convert_old(dst, src):
    """Fills dst (current layout) from an older-layout block."""
    k = rf(src, 13404)
    kind178 = src[9] != 1
    wu32(dst, Off.VERSION, 1026)
    wu32(dst, Off.SIZE, BLOCK_SIZE)
    wu32(dst, Off.TYPE, 178 if kind178 else 16)
    dst[Off.RES12:Off.RES12 + 4] = src[13396:13400]
    dst[Off.NAME:Off.NAME + 64] = src[13332:13396]
    for r in range(3):
        wf(dst, Off.RANGE_MIN + 4 * r, rf(src, 192 + 4 * r))
        wf(dst, Off.RANGE_MAX + 4 * r, rf(src, 204 + 4 * r))

    def fill(bc, rate_ref, rise_ref, curve, comp, pair):
        field = lambda o: rf(src, comp + o)  # noqa: E731
        calib = f32(f32(field(8) * k) + rise_ref)
        wf(dst, Off.RATE_REF + 4 * bc, rate_ref)
        wf(dst, Off.CALIB_TEMP + 4 * bc, calib)
        wf(dst, Off.RISE_REF + 4 * bc, rise_ref)
        wf(dst, Off.GAIN_OFFSET + Off.GAIN_REC * bc, 0.0)
        wf(dst, Off.GAIN_OFFSET + Off.GAIN_REC * bc + 4, 1.0)
        base = Off.CURVE_BASE + Off.CURVE_REC * bc
        R, B, O = rf(src, curve), rf(src, curve + 4), rf(src, curve + 8)
        F = rf(dst, base + 12)  # not named by the conversion: keeps its content
        rc, g = response_exp(R, B, O, F, f32(calib + K273), False)
        if rc == 0:
            O = f32(f32(O + field(0)) - f32(g))
        wf(dst, base, R)
        wf(dst, base + 4, B)
        wf(dst, base + 8, O)
        z = Off.ZERO_SET + Off.ZERO_REC * bc
        wf(dst, z, f32(f32(field(4) / 100000) * 100))
        wf(dst, z + 4, f32(field(8) * k))
        wf(dst, z + 8, fdiv(f32(field(12) / 100), k))
        wf(dst, z + 12, fdiv(f32(field(16) / 100), k))
        rcv = Off.RATE_CURVE + Off.RATE_REC * bc
        wf(dst, rcv, rf(src, pair))
        wf(dst, rcv + 4, rf(src, pair + 4))

    if kind178:
        for c in range(5):
            fill(c, rf(src, 216 + 4 * c), rf(src, 576 + 4 * c), 2676 + 128 * c, 8436 + 64 * c, 11892 + 32 * c)
        for c in range(5):
            fill(5 + c, rf(src, 236), rf(src, 596), 3316, 8756, 12052)
    else:
        for b in range(3):
            for c in range(5):
                bc = 5 * b + c
                curve = 2676 + 640 * b + 128 * c
                pair = 11892 + 160 * b + 32 * c
                wf(dst, Off.CALIB_TEMP + 4 * bc, f32(rf(src, 216 + 4 * bc) * k))
                wf(dst, Off.RISE_REF + 4 * bc, rf(src, 576 + 4 * bc))
                wf(dst, Off.GAIN_OFFSET + Off.GAIN_REC * bc, 0.0)
                wf(dst, Off.GAIN_OFFSET + Off.GAIN_REC * bc + 4, 1.0)
                base = Off.CURVE_BASE + Off.CURVE_REC * bc
                for i in range(3):
                    wf(dst, base + 4 * i, rf(src, curve + 4 * i))
                z = Off.ZERO_SET + Off.ZERO_REC * bc
                wf(dst, z, fdiv(rf(src, pair + 4), k))
                wf(dst, z + 4, fdiv(rf(src, pair), f32(k * k)))
                rcv = Off.RATE_CURVE + Off.RATE_REC * bc
                wf(dst, rcv, 0.0)
                wf(dst, rcv + 4, 0.0)
    for a in range(3):
        for b in range(3):
            for i in range(8):
                wf(dst, Off.ATM_LENS + Off.LENS_REC * (5 * a + b) + 4 * i, rf(src, 11316 + 192 * a + 64 * b + 4 * i))
    wf(dst, Off.CONV_GAIN, k)
    wf(dst, Off.CONV_OFFSET, rf(src, 13408))
    wf(dst, Off.CALIB_OPT, 1.0)
    dst[10232:10392] = bytes(160)
    wf(dst, Off.RISE_MAX, rf(src, 13400))
    for i, v in enumerate((0.18, 0.12, 0.06)):
        wf(dst, Off.EST_RATE + 4 * i, v)
    wf(dst, Off.RISE_MIN, 0.0)
    wf(dst, Off.RISE_MID, 5.0)
    wf(dst, Off.RISE_SLOW, 10.0)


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
