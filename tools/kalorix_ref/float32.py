"""The 32-bit arithmetic of the model: every single-precision step rounded
with struct 'f', float to integer as the library converts, and the
little-endian field access of a block."""
import math
import struct

INT_MIN = -2147483648
EPS_TEXT = 1.1920929e-7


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


def fmul(*xs):
    r = xs[0]
    for x in xs[1:]:
        r = f32(r * x)
    return r
