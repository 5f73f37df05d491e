"""The calibration block: its current layout, the block a fresh instance
holds, and the conversion of an older-layout block into the current one."""
from float32 import EPS, K273, f32, fdiv, fexp, rf, to_int, wf, wu32

BLOCK_SIZE = 14336
SPECIAL_NAME = b"QX-7RM4821KP-06"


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
