"""The gray-to-temperature chain of the Kalorix library, written from its
documented formulas in double precision and in the order the documentation
gives its steps: the response curve, the response rates, the base gray with
its zero-set and optics differences, the transmittance of the atmosphere, gray
to temperature and back, and the gain level.

Nothing here imitates single-precision arithmetic; only the values the
documentation keeps in 32-bit fields (the rates, the curve, the transmittance,
the ambient record's distance) are stored as such. Where the documentation
truncates a value to a whole gray (the compensated gray before the inverse
curve, the gray of the curve, the rate step) or clamps a black-body
temperature to the range, the chain records a value that lies within rounding
distance of the step: an implementation that orders its operations otherwise
may land on the neighbouring step there, and the case tables name such points.
"""
import math
import struct

EPS = 1.1920929e-7
KELVIN = 273.15
# The documentation gives the rest as 0.029999971, "1 - 0.97 in single
# precision": the 0.97 of the balance is 0.97 as a 32-bit float.
W_BODY = 0.9700000286102295
W_REST = 0.029999971
# How far a value may move between two double-precision evaluations of the
# chain that order their operations differently: values within this relative
# distance of a step are named in the tables.
ROUNDING = 1e-9
F32_HUNDREDTH = 0.009999999776482582  # 0.01 as a 32-bit float
F32_KELVIN = 273.1499938964844  # 273.15 as a 32-bit float

BAND_X = (0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200)
BAND_A = (-0.075, -0.066667, -0.048, -0.04, -0.020667, -0.0106, -0.0064, -0.003267, -0.00148, -0.00073)
BAND_B = (1.0, 0.998333, 0.989, 0.981, 0.942333, 0.892, 0.85, 0.787333, 0.698, 0.623)


def trunc(x):
    return int(x)


def stored(x):
    """A value as the context's 32-bit float field holds it (the rates, the
    curve constants and the transmittance are such fields); the arithmetic
    that computes it is double."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def near_step(x):
    """True when truncating x may give the neighbouring whole number under a
    rounding of the arithmetic: x lies within ROUNDING of a whole number other
    than 0 (truncation toward zero has no step at 0)."""
    if not math.isfinite(x):
        return False
    n = round(x)
    return n != 0 and abs(x - n) < ROUNDING * max(1.0, abs(x))


# ------------------------------------------------------------- response curve

def response_exp(curve, kelvin, flag):
    """MT_ResponseEXP: (code, gray) of a temperature in kelvin."""
    R, B, O, F = curve
    if kelvin < 0.0001:
        return -19, None
    e = math.exp(B / kelvin) - (F if flag else 1.0) if B / kelvin < 700 else math.inf
    if abs(e) < EPS:
        return -19, None
    return 0, R / e + O


def response_exp_inv(curve, gray, flag):
    """MT_ResponseEXPInv: (code, kelvin) of a gray."""
    R, B, O, F = curve
    g = float(gray)
    if O >= g:
        return -19, None
    u = R / (g - O) + (F if flag else 1.0)
    if u <= 0:
        return -19, None
    v = math.log(u)
    if abs(v) < 1.1920928955078125e-7:
        return -19, None
    return 0, B / v


# --------------------------------------------------------------- atmosphere

def atm_transmittance(Ta, H, d, h, V, lens):
    """MT_CalcAtmTrsmit: (code, transmittance)."""
    x, y, z = lens
    # 1. Path lengths.
    L = d - z * 0.001
    Lw, Lv = L * y, L * x
    negative = Lv <= EPS
    if negative:
        Lw, Lv = -Lw, -Lv
    Lw = min(Lw, 200.0)
    # 2. Water content.
    W = 4.7773213 + 0.34115455 * Ta + 0.009551351 * Ta ** 2 + 0.00016431521 * Ta ** 3 + 2.4755598e-6 * Ta ** 4
    P = H * W * math.exp(-0.0654 * h) * Lv
    t1 = math.exp(-0.015912805 * P)
    # 3. Path band.
    a, b = -0.00073, 0.623
    for i, X in enumerate(BAND_X):
        if Lw <= X:
            a, b = BAND_A[i], BAND_B[i]
            break
    t2 = a * math.exp(-0.19 * h) * Lw + b
    # 4. Aerosol.
    q = 0.585 * V ** (1.0 / 3.0) if V < 6 else (1.3 if V <= 80 else 1.6)
    if V == 0:
        return -305, None
    t3 = math.exp((-3.91 / V) * 0.0569446 ** q * Lv)
    # 5. Together.
    t = t1 * t2 * t3
    if not EPS <= t <= 1:
        return -305, None
    return 0, (1 - t) * 1.5 + 1 if negative else t


# -------------------------------------------------------------------- chain

class Chain:
    """The chain over a Kalorix model's block and parameters (mixin): the
    model supplies self.p (parameters), bf (block floats), btype and the
    block's offsets in Off."""

    def flag(self):
        return self.block_version() > 1026

    def idx(self):
        A, B, C = self.p[13], self.p[12], self.p[11]
        return 25 * A + 5 * B + C, 5 * B + C, 5 * A + B

    def rec(self, off, size, i, n):
        return [self.bf(off + size * i + 4 * j) for j in range(n)]

    def curve(self):
        return self.R, self.B, self.O, self.F

    def curve_gray(self, kelvin):
        """The stored curve's gray, truncated; (code, gray)."""
        rc, g = response_exp(self.curve(), kelvin, self.flag())
        if rc:
            return rc, None
        self.mark(g)
        return 0, trunc(g)

    def rate_step(self, g):
        v = g * self.rate1 + g * g * self.rate2
        # Whole grays at the rates 1 and 0 stay whole in any precision.
        if self.rate1 != 1.0 or self.rate2 != 0.0:
            self.mark(v)
        return trunc(v)

    def mark(self, v):
        """Records a truncation that may land on the next step."""
        if near_step(v):
            self.__dict__.setdefault("steps", []).append(v)

    # -- MT_CalcRealRespnsCoeff
    def calc_rates(self):
        Off = self.Off
        curve, bc, ab = self.idx()
        t = self.btype()
        r = self.rec(Off.RATE_CURVE, Off.RATE_REC, bc, 4)
        cav = self.p[3]
        calib = self.bf(Off.CALIB_TEMP + 4 * curve)
        r1, r2 = 1.0, 0.0
        # 1.-4. The rates by block type.
        if t == 178:
            h = (self.p[1] - self.bf(Off.RATE_REF + 4 * curve)) / 100000
            r1 = h * h * r[1] + h * r[0] + 1
        elif t in (32, 33):
            h = cav - calib
            if (self.p[11] == 2 and h > 0) or self.p[11] == 3:
                r1 = h * h * r[1] + h * r[0] + 1
        elif t in (34, 48, 64, 80, 81, 82, 83, 84, 85):
            h = (cav - calib) / 10000
            r1 = h * h * r[1] + h * r[0] + 1
            r2 = h * h * r[3] + h * r[2]
        # 5. Held and stored.
        if not 0.01 <= r1 <= 5:
            return -309
        if abs(r2) < EPS:
            r2 = 0.0
        self.rate1, self.rate2 = stored(r1), stored(r2)
        # 6. The curve with its gain and offset.
        R0, B0, O0, F0 = self.rec(Off.CURVE_BASE, Off.CURVE_REC, bc, 4)
        offset, gain = self.rec(Off.GAIN_OFFSET, Off.GAIN_REC, curve, 2)
        # The curve handed to the response curve is a block record: 32-bit.
        Rp, Op = stored(R0 * gain), stored(O0 * gain + offset)
        # 7. The base temperature.
        if self.p[22] != 1:
            self.baseTemp = calib
        # 8. The calibration's base gray.
        rc, g = response_exp((Rp, B0, Op, F0), self.baseTemp + KELVIN, self.flag())
        if rc or not 0 <= trunc(g) <= 16383:
            return -309
        self.mark(g)
        self.calibBaseGray = trunc(g)
        # 9. The stored curve gives differences from the calibration base gray.
        topt = max(self.bf(Off.CALIB_OPT), 0.01)
        k = self.p[20] / topt
        self.R, self.B, self.O, self.F = stored(Rp * k), B0, stored((Op - self.calibBaseGray) * k), F0
        # 10.
        self.minimumGray = trunc(self.O + 1)
        return 0

    # -- MT_CalcBaseGray
    def base_gray(self):
        Off = self.Off
        curve, bc, ab = self.idx()
        z = self.rec(Off.ZERO_SET, Off.ZERO_REC, bc, 8)
        cav = self.p[3]
        calib = self.bf(Off.CALIB_TEMP + 4 * curve)
        delta = cav - calib
        calib_rise = calib - self.bf(Off.RISE_REF + 4 * curve)
        t = self.btype()

        def knee(cur, cal):
            k, s1, s2 = z[1], z[2], z[3]
            if cal > k:
                return (cur - k) * s1 + (k - cal) * s2 if cur <= k else (cur - cal) * s2
            return (cur - cal) * s1 if cur <= k else (k - cal) * s1 + (cur - k) * s2

        def square(cur, cal):
            x = cur - cal
            return z[3] * x * x + z[2] * x

        def difference(v):
            # Beyond 600 grays the step fails and stores nothing, so one wild
            # frame cannot drag the base gray along.
            if not -600 <= v <= 600:
                return -306, 0
            self.mark(v)
            return 0, trunc(v)

        # 1.-3. The base by block type, with the rise difference.
        hep = 0
        if t == 16:
            v = z[0] * delta + z[1] * delta * delta
            self.mark(v)
            base = trunc(v) + self.calibBaseGray
        elif t == 178:
            rc, g = self.curve_gray(cav + KELVIN)
            if rc:
                return -307
            v = self.calibBaseGray + z[0] * delta
            self.mark(v)
            base = trunc(v) - g
            rc, hep = difference(knee(self.curRise, calib_rise))
            if rc:
                return rc
        else:
            rc, g = self.curve_gray(cav + KELVIN)
            if rc:
                return -307
            g = self.rate_step(g)
            v = self.calibBaseGray - (z[4] * delta + z[0]) * g
            self.mark(v)
            base = trunc(v)
            if self.block_version() <= 1028:
                rc, hep = difference(knee(self.curRise, calib_rise))
            else:
                calib_rise = calib - self.bf(Off.OPT_REF + 4 * curve)
                rc, hep = difference(square(cav - self.p[2], calib_rise))
                if rc == 0:
                    hep = self.rate_step(hep)
            if rc:
                return rc
        # 4.-5. The zero-set difference.
        self.zeroSetCoeff = z[6]
        rc, zs = self.zero_set()
        if rc:
            return rc
        # 6. Optics temperatures.
        calib_opt = calib - calib_rise * 0.5
        cur_opt = self.p[21]
        if self.p[36] == 1:
            cur_opt = cav - self.p[37]
            if not -40 <= cur_opt <= 80:
                return -307
        # 7. The optics difference.
        rc, opt = self.optics(calib_opt, self.bf(Off.CALIB_OPT), cur_opt, self.p[20], calib)
        if rc:
            return -307
        opt = self.rate_step(opt)
        # 8.-9.
        base = base - hep - zs + opt
        if not 0 <= base <= 16383:
            return -307
        self.curBaseGray, self.hep, self.zs, self.optDiffGray = base, hep, zs, opt
        return 0

    def zero_set(self):
        """MT_CompensateZeroSet: (code, difference)."""
        q = self.zeroSetCoeff
        cav, shutter = self.p[3], self.p[16]
        if abs(q) > 0.0001 and abs(cav - shutter) > 5:
            return -308, None
        if self.p[44] == 1:
            q = 0.0
        v = q * (cav - shutter)
        self.mark(v)
        return 0, max(-600, min(600, trunc(v)))

    def optics(self, a, b, c, d, e):
        """The optics difference: (code, gray difference)."""
        b = min(max(b, 0.01), 1.0)
        d = min(max(d, 0.01), 1.0)
        We, Wa, Wc = (e + KELVIN) ** 4, (a + KELVIN) ** 4, (c + KELVIN) ** 4
        T1 = (We * b + (1 - b) * Wa) ** 0.25
        T2 = (We * d + (1 - d) * Wc) ** 0.25
        rc1, g1 = self.curve_gray(T1)
        rc2, g2 = self.curve_gray(T2)
        if rc1 or rc2:
            return -307, None
        v = (g2 - g1) / d
        self.mark(v)
        return 0, trunc(v)

    def trsmit(self, km):
        curve, bc, ab = self.idx()
        lens = self.rec(self.Off.ATM_LENS, self.Off.LENS_REC, ab, 3)
        return atm_transmittance(self.p[5], self.p[6], km, self.p[8], self.p[9], lens)

    def limits(self):
        """The range of the curve's range B: (lo, hi)."""
        Off = self.Off
        curve = self.idx()[0]
        B = self.p[12]
        lo = self.bf(Off.RANGE_MIN + 4 * B)
        hi = self.bf(Off.RANGE_MAX + 4 * B)
        if self.btype() == 178:
            hi += self.p[3] - self.bf(Off.CALIB_TEMP + 4 * curve)
        return lo, hi

    # -- MT_Gray2Temp
    def gray2temp(self, gray, e, tr, t, step=0):
        """(code, object temperature); step moves the truncated gray by that
        many whole grays (the neighbouring step of a named point)."""
        # 1. Range limits.
        lo, hi = self.limits()
        # 2. The compensated gray.
        g = gray - self.curBaseGray
        if abs(self.rate2) < EPS:
            g = g / self.rate1
        else:
            s = self.rate1 ** 2 + 4 * self.rate2 * g
            if abs(s) < EPS or s < 0:
                return -19, None
            g = (math.sqrt(s) - self.rate1) / (2 * self.rate2)
        # Whole grays at the rates 1 and 0 stay whole in any arithmetic.
        exact = self.rate1 == 1.0 and self.rate2 == 0.0
        self.gray_step = g if near_step(g) and not exact else None
        # 3. The black-body temperature.
        rc, kelvin = response_exp_inv(self.curve(), trunc(g) + step, self.flag())
        if rc:
            return rc, None
        bb = kelvin - KELVIN
        # 4. Held to the range.
        self.at_limit = min(abs(bb - lo), abs(bb - hi)) < ROUNDING * max(1.0, abs(bb)) * 50
        code = 0
        if bb > hi:
            bb, code = hi, -300
        elif bb < lo:
            bb, code = lo, -301
        # 5. MT_BBtemp2Objtemp.
        Ta4 = (self.p[5] + KELVIN) ** 4
        Tr4 = (tr + KELVIN) ** 4
        W = W_BODY * (bb + KELVIN) ** 4 + W_REST * Ta4 - (t - t * e) * Tr4 - (1 - t) * Ta4
        if W < EPS:
            return -19, None
        return code, (W / (t * e)) ** 0.25 - KELVIN

    # -- MT_Temp2Gray
    def obj2bb(self, to, e, tr, t):
        """MT_Objtemp2BBtemp: (code, black-body temperature)."""
        Ta4 = (self.p[5] + KELVIN) ** 4
        Tr4 = (tr + KELVIN) ** 4
        W = t * e * (to + KELVIN) ** 4 - W_REST * Ta4 + (t - t * e) * Tr4 + (1 - t) * Ta4
        if W < EPS:
            return -19, None
        return 0, (W / W_BODY) ** 0.25 - KELVIN

    def temp2gray(self, to, e, tr, t):
        # 1.
        if to + KELVIN < 0.0001:
            return -19, None
        # 2.
        lo, hi = self.limits()
        # 3.
        rc, bb = self.obj2bb(to, e, tr, t)
        if rc:
            return rc, None
        # 4.
        code = -300 if bb >= hi else (-301 if bb < lo else 0)
        self.at_limit = min(abs(bb - lo), abs(bb - hi)) < ROUNDING * max(1.0, abs(bb)) * 50
        # 5.
        rc, g = self.curve_gray(bb + KELVIN)
        if rc:
            return rc, None
        return code, max(0, min(16383, self.rate_step(g) + self.curBaseGray))

    # -- the refresh of MT_Process and of a frame's lines
    def refresh(self):
        rc = self.calc_rates()
        if rc == 0 and self.p[22] != 1:
            rc = self.base_gray()
        if rc == 0:
            rc, t = self.trsmit(self.p[7])
            if rc == 0:
                self.atm = stored(t)
        return rc

    def refresh_after_lines(self, frame=None):
        if frame is not None and self.p[22] == 1:
            rc = self.reference_body(frame)
        else:
            rc = self.calc_rates()
            if rc == 0:
                rc = self.base_gray()
        if rc:
            return rc
        rc, t = self.trsmit(self.p[7])
        if rc == 0:
            self.atm = stored(t)
        return rc

    def reference_body(self, frame):
        """The reference-body mode: the base gray measured at the reference
        pixel (frame: rows of grays)."""
        # 1. The black-body temperature of the reference body.
        rc, t = self.trsmit(stored(self.p[27] * 0.001))
        if rc:
            return rc
        rc, bb = self.obj2bb(self.p[25], self.p[26], self.p[5], t)
        if rc:
            return rc
        self.baseTemp = stored(bb)
        # 2.
        rc = self.calc_rates()
        if rc:
            return rc
        # 3.-4. The measured gray, smoothed after the first frame.
        gray = frame[self.p[24]][self.p[23]]
        if self.ref_first["done"]:
            prev, n = self.curBaseGray & 0xFFFF, self.p[30]
            if abs(gray - prev) <= 30:
                gray = int((gray + prev * (n - 1)) / n)
        self.ref_first["done"] = True
        # 5.
        if gray > 16383:
            return -307
        self.curBaseGray = gray
        self.p[28] = gray
        return 0

    # -- MT_Process, modes 0 and 1
    def process(self, mode, points):
        """points: dicts with gray, temp, emissivity, reflectedTemp, distance
        and tempInt; fills result, temp, tempInt or gray, and names the points
        another evaluation of the chain may put on the neighbouring step:
        "step" (the other step's temperature, mode 0), "limit" (the black-body
        temperature at the range's end)."""
        # The point's fields are 32-bit floats: an emissivity of 0.01 is the
        # float nearest it, and so is the bound it is checked against.
        for p in points:
            if not (F32_HUNDREDTH <= p["emissivity"] <= 1) or not p["reflectedTemp"] >= -F32_KELVIN \
                    or not p["distance"] >= 0:
                return -19
        if self.btype() != self.p[15]:
            return -302
        if self.p[17] == 1 or self.p[18] == 1:
            return 0
        self.steps = []
        rc = self.refresh()
        if rc:
            return rc
        self.refresh_steps = self.steps
        if mode not in (0, 1):
            return -14
        t, last = None, None
        for i, p in enumerate(points):
            # The transmittance follows the point's distance.
            # The ambient record holds the distance in kilometres, 32-bit.
            km = stored(p["distance"] * 0.001)
            if i == 0 or abs(km - last) > EPS:
                rc, t = self.trsmit(km)
                if rc:
                    return rc
                t, last = stored(t), km
            self.steps, self.gray_step, self.at_limit = [], None, False
            if mode == 0:
                code, temp = self.gray2temp(p["gray"], p["emissivity"], p["reflectedTemp"], t)
                if code == -19:
                    temp = -KELVIN
                p["temp"] = temp
                p["tempInt"] = trunc(temp * 10000)
                p["result"] = code
                if self.gray_step is not None and code != -19:
                    g = self.gray_step
                    # The neighbouring step lies on the side of the whole gray.
                    other = -1 if abs(g - math.trunc(g)) < 0.5 else 1
                    if g < 0:
                        other = -other
                    rc2, alt = self.gray2temp(p["gray"], p["emissivity"], p["reflectedTemp"], t, other)
                    p["step"] = {"gray": g, "temp": -KELVIN if rc2 == -19 else alt, "result": rc2}
            else:
                to = p["tempInt"] / 10000 if self.p[46] == 1 else p["temp"]
                code, g = self.temp2gray(to, p["emissivity"], p["reflectedTemp"], t)
                p["gray"] = 0 if code == -19 else g
                p["result"] = code
                if self.steps and code != -19:
                    p["step"] = {"gray": self.steps[-1]}
            if self.at_limit:
                p["limit"] = True
        if mode == 0:
            self.gain_level([p["temp"] for p in points])
        return 0

    # -- MT_CalcGainLevel
    def gain_level(self, temps):
        n = len(temps)
        pixels = self.w * self.h
        if n == 0 or n > pixels:
            return
        if n <= pixels // 8:
            top = max([-KELVIN] + temps)
            self.gainLevel = 1 if top > 150 else (0 if top < 130 else 2)
            return
        counts = [0] * 1000
        for v in temps[0::2]:
            b = trunc(v + KELVIN)
            if 1 <= b <= 999:
                counts[b] += 1
        half = n // 2
        if sum(counts[1:404]) == half:
            self.gainLevel = 0
        elif sum(counts[1:424]) < half:
            self.gainLevel = 1
        else:
            self.gainLevel = 2
