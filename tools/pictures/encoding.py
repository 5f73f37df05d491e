"""Encoded pictures: JPEG data from cjpeg with the checks every generated JPEG
passes, an EXIF shoot time inserted into one, and a small PNG."""
import struct
import subprocess
import sys
import zlib


def fail(msg):
    sys.stderr.write("make_pictures: " + msg + "\n")
    sys.exit(2)


def run(cmd, data=None):
    try:
        return subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        fail("%s failed: %s" % (cmd[0], getattr(e, "stderr", b"") or e))


def encode_jpeg(ppm, quality=85):
    jpeg = run(["cjpeg", "-quality", str(quality), "-optimize"], ppm)
    check_jpeg(jpeg)
    return jpeg


def check_jpeg(jpeg):
    if jpeg[:2] != b"\xff\xd8" or jpeg[-2:] != b"\xff\xd9":
        fail("JPEG without SOI/EOI")
    if jpeg.find(b"\xff\xd9") != len(jpeg) - 2:
        fail("JPEG with FF D9 before its own end")


# EXIF: a minimal TIFF with DateTimeOriginal, inserted as APP1 after SOI.

def exif_app1(stamp):
    value = stamp.encode("ascii") + b"\0"                  # 20 bytes
    # IFD0 at 8: one entry (ExifIFD pointer), next 0. Exif IFD at 26: one entry.
    ifd0 = struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, 26) + struct.pack("<I", 0)
    exif_ifd = struct.pack("<H", 1) + struct.pack("<HHII", 0x9003, 2, len(value), 44) + struct.pack("<I", 0)
    tiff = b"II*\0" + struct.pack("<I", 8) + ifd0 + exif_ifd + value
    assert len(b"II*\0") + 4 + len(ifd0) == 26 and 26 + len(exif_ifd) == 44
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def with_exif(jpeg, stamp):
    out = jpeg[:2] + exif_app1(stamp) + jpeg[2:]
    check_jpeg(out)
    return out


def png_bytes(w, h):
    rows = b"".join(b"\0" + bytes((x * 9 + y * 3) & 0xFF for x in range(w * 3)) for y in range(h))

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
