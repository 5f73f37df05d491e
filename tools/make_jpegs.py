#!/usr/bin/env python3
"""Writes the JPEG test fixtures of the decoder into a folder.

Photo-like sources (gradients, hard edges, fine texture, saturated colours) are
written as PPM/PGM and encoded with cjpeg/jpegtran; a few negative cases are
patched by hand. Usage: make_jpegs.py OUTDIR [--bench]
"""
import os
import struct
import subprocess
import sys


def photo_pixels(width, height, seed=1):
    """RGB rows of a photo-like picture."""
    rows = []
    state = seed * 2654435761 & 0xFFFFFFFF
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            # smooth gradients
            r = (x * 255) // max(1, width - 1)
            g = (y * 255) // max(1, height - 1)
            b = ((x + y) * 127) // max(1, width + height - 2) + 64
            # hard edges: a saturated rectangle and a dark disc
            if width // 4 <= x < width // 2 and height // 4 <= y < height // 2:
                r, g, b = 255, 0, 0
            dx, dy = x - 3 * width // 4, y - height // 2
            if dx * dx + dy * dy < (min(width, height) // 5) ** 2:
                r, g, b = 0, 0, 255 if (x // 3) % 2 else 20
            # fine texture in the lower band
            if y > 3 * height // 4:
                state = (state * 1103515245 + 12345) & 0x7FFFFFFF
                n = (state >> 16) & 63
                r, g, b = min(255, r + n), max(0, g - n), (b ^ n) & 255
            # saturated stripes near the top
            if y < height // 8:
                r, g, b = ((255, 255, 0), (0, 255, 0), (255, 0, 255), (0, 255, 255))[(x // 5) % 4]
            row[3 * x:3 * x + 3] = bytes((r, g, b))
        rows.append(bytes(row))
    return rows


def write_ppm(path, width, height, rows):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        for row in rows:
            f.write(row)


def cjpeg(src, dst, *args):
    subprocess.run(["cjpeg", *args, "-outfile", dst, src], check=True)


def jpegtran(src, dst, *args):
    subprocess.run(["jpegtran", *args, "-outfile", dst, src], check=True)


def segments(data):
    """(marker, start, end) of every segment before the first SOS, then SOS."""
    pos = 2
    out = []
    while pos + 4 <= len(data):
        marker = data[pos + 1]
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        out.append((marker, pos, pos + 2 + length))
        if marker == 0xDA:
            break
        pos += 2 + length
    return out


def strip_dht(data):
    out = bytearray(data[:2])
    last = 2
    for marker, start, end in segments(data):
        if marker == 0xC4:
            out += data[last:start]
            last = end
    out += data[last:]
    return bytes(out)


def patch_sof(data, new_marker=None, precision=None):
    out = bytearray(data)
    for marker, start, _ in segments(data):
        if marker in (0xC0, 0xC1, 0xC2):
            if new_marker is not None:
                out[start + 1] = new_marker
            if precision is not None:
                out[start + 4] = precision
            break
    return bytes(out)


def with_adobe(data, transform):
    payload = b"Adobe" + struct.pack(">HHHB", 100, 0, 0, transform)
    return data[:2] + b"\xff\xee" + struct.pack(">H", len(payload) + 2) + payload + data[2:]


SAMPLINGS = {
    "gray": ["-grayscale"],
    "1x1": ["-sample", "1x1"],
    "1x2": ["-sample", "1x2"],
    "2x1": ["-sample", "2x1"],
    "2x2": ["-sample", "2x2"],
    "2x2_1x2_2x1": ["-sample", "2x2,1x2,2x1"],
    "2x2_2x1_1x2": ["-sample", "2x2,2x1,1x2"],
}
SIZES = {"mcu": (64, 48), "odd": (642, 481), "tiny": (17, 9)}


def main():
    out = sys.argv[1]
    bench = "--bench" in sys.argv
    os.makedirs(out, exist_ok=True)
    p = lambda name: os.path.join(out, name)

    if bench:
        for w, h in ((1920, 1080), (640, 480)):
            src = p("photo_%dx%d.ppm" % (w, h))
            write_ppm(src, w, h, photo_pixels(w, h))
            cjpeg(src, p("bench_%dx%d_q90.jpg" % (w, h)), "-quality", "90")
            cjpeg(src, p("bench_%dx%d_q90_prog.jpg" % (w, h)), "-quality", "90", "-progressive")
        return

    sources = {}
    for size_name, (w, h) in SIZES.items():
        sources[size_name] = p("photo_%s.ppm" % size_name)
        write_ppm(sources[size_name], w, h, photo_pixels(w, h))
    write_ppm(p("photo_640x480.ppm"), 640, 480, photo_pixels(640, 480, seed=7))

    # cross-check table: sampling x {baseline, progressive} x size
    for samp, flags in SAMPLINGS.items():
        for size_name, src in sources.items():
            cjpeg(src, p("%s_base_%s.jpg" % (samp, size_name)), *flags)
            cjpeg(src, p("%s_prog_%s.jpg" % (samp, size_name)), *flags, "-progressive")

    odd = sources["odd"]
    mcu = sources["mcu"]
    for mode, extra in (("base", []), ("prog", ["-progressive"])):
        cjpeg(odd, p("restart1_%s.jpg" % mode), "-restart", "1", *extra)
        cjpeg(odd, p("restart3b_%s.jpg" % mode), "-restart", "3B", *extra)
    cjpeg(mcu, p("restart_small_base.jpg"), "-restart", "1B", "-sample", "2x1")
    cjpeg(mcu, p("restart_small_prog.jpg"), "-restart", "2B", "-progressive")
    cjpeg(odd, p("optimize.jpg"), "-optimize")
    # -baseline keeps the tables of quality 10 at 8 bits; without it cjpeg
    # writes 16-bit tables, which the decoder refuses
    for q in (10, 50, 95):
        cjpeg(odd, p("quality%d.jpg" % q), "-quality", str(q), "-baseline")
    cjpeg(mcu, p("quant16.jpg"), "-quality", "10")
    cjpeg(odd, p("gray2x2.jpg"), "-grayscale", "-sample", "2x2")
    with open(p("one_per_scan.txt"), "w") as f:
        f.write("0;\n1;\n2;\n")
    cjpeg(odd, p("444f2.jpg"), "-sample", "2x2,2x2,2x2", "-scans", p("one_per_scan.txt"))

    cjpeg(mcu, p("plain.jpg"))
    with open(p("plain.jpg"), "rb") as f:
        plain = f.read()
    with open(p("nodht.jpg"), "wb") as f:
        f.write(strip_dht(plain))
    with open(p("sof3.jpg"), "wb") as f:
        f.write(patch_sof(plain, new_marker=0xC3))
    with open(p("precision12.jpg"), "wb") as f:
        f.write(patch_sof(plain, precision=12))
    with open(p("adobe2.jpg"), "wb") as f:
        f.write(with_adobe(plain, 2))
    cjpeg(mcu, p("arithmetic.jpg"), "-arithmetic")
    cjpeg(mcu, p("adobe0.jpg"), "-rgb")

    # progressive transcodes of a baseline file keep its coefficients exactly
    cjpeg(p("photo_640x480.ppm"), p("direct420.jpg"))
    jpegtran(p("direct420.jpg"), p("direct420_prog.jpg"), "-progressive")
    jpegtran(p("2x2_base_odd.jpg"), p("2x2_base_odd_prog.jpg"), "-progressive")
    jpegtran(p("1x1_base_odd.jpg"), p("1x1_base_odd_prog.jpg"), "-progressive")
    with open(p("dc_only.txt"), "w") as f:
        f.write("0,1,2: 0 0 0 0;\n")
    jpegtran(p("direct420.jpg"), p("dc_only.jpg"), "-scans", p("dc_only.txt"))
    jpegtran(p("2x2_base_odd.jpg"), p("dc_only_odd.jpg"), "-scans", p("dc_only.txt"))
    # Huffman tables that only an earlier stream on the same handle defines
    cjpeg(mcu, p("optimize_mcu.jpg"), "-optimize")
    with open(p("optimize_mcu.jpg"), "rb") as f:
        optimized = f.read()
    with open(p("optimize_mcu_nodht.jpg"), "wb") as f:
        f.write(strip_dht(optimized))


if __name__ == "__main__":
    main()
