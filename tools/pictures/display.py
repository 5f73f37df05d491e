"""The display matrix a reader must make from the raw frame: bilinear
resampling in single precision, every step rounded as a 32-bit float does.
A source position before the first row or column counts as that row or
column."""
import struct

from .formats import RESOLUTIONS, f32
from .reader import dump_container


def _resample_axis(n_out, n_in):
    out = []
    for j in range(n_out):
        x = f32(f32(f32(f32(j) + 0.5) * float(n_in)) / float(n_out))
        x = f32(x - 0.5)
        if x < 0.0:
            x = 0.0
        x0 = int(x)
        out.append((x0, min(x0 + 1, n_in - 1), f32(x - x0)))
    return out


def display_matrix(raw, w, h, W, H):
    """raw: w x (h + 2) samples; answers W x (H + 2) samples."""
    cols = _resample_axis(W, w)
    rows = _resample_axis(H, h)
    out = [0] * (W * (H + 2))
    for i, (y0, y1, fy) in enumerate(rows):
        gy = f32(1.0 - fy)
        r0 = raw[y0 * w:(y0 + 1) * w]
        r1 = raw[y1 * w:(y1 + 1) * w]
        base = i * W
        for j, (x0, x1, fx) in enumerate(cols):
            gx = f32(1.0 - fx)
            a = f32(f32(r0[x0] * gx) * gy)
            b = f32(f32(r0[x1] * fx) * gy)
            c = f32(f32(r1[x0] * gx) * fy)
            d = f32(f32(r1[x1] * fx) * fy)
            out[base + j] = int(f32(f32(f32(a + b) + c) + d))
    extra = min(w, W)
    for r in range(2):
        out[(H + r) * W:(H + r) * W + extra] = raw[(h + r) * w:(h + r) * w + extra]
    return out


def expected_display(data):
    """Display size and samples of a container, as the adapter must read them."""
    info = dump_container(data)
    raw = info["raw"]
    samples = list(struct.unpack_from("<%dH" % (raw["length"] // 2), data, raw["offset"]))
    w, h = raw["w"], raw["h"]
    if info.get("visible") and "resolution" in info:
        vis, thm = info["resolution"]
        if info.get("zpoc_version") == 0:
            thm = 12
        elif (vis, thm) == (0, 0):
            thm = 16
        if thm in RESOLUTIONS:
            W, H = RESOLUTIONS[thm]
            return W, H, display_matrix(samples, w, h, W, H)
    return w, h, samples
