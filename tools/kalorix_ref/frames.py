"""The lookup table, the frame conversion and the frame operations of the
model: background gray, body compensation, uniformity and time smoothing."""
import math

from float32 import EPS, K273, f32, fdiv, fmul, to_int
from layout import Off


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
