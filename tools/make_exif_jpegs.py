#!/usr/bin/env python3
"""Writes small JPEG files with EXIF data for the EXIF reader's tests.

The pictures come from cjpeg, the tags are written by exiftool, and the
expected values are exiftool's own reading (`exiftool -j -n`) of each file, so
the reader is checked against an outside tool. A few more files are patched by
hand to reach the error paths exiftool never writes.

    make_exif_jpegs.py --out DIR      pictures and DIR/manifest.json
    make_exif_jpegs.py --corpus DIR   a small fuzz corpus (valid, cut, corrupted)
"""
import argparse
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

FULL_TAGS = [
    "-ImageDescription=Roof survey", "-Make=Ostrel", "-Model=TC-1", "-Orientation=6",
    "-BitsPerSample=8 8 8", "-Software=fw 1.2", "-ModifyDate=2021:03:04 12:00:00",
    "-Copyright=Ostrel team",
    "-ExposureTime=0.01", "-FNumber=2.8", "-ExposureProgram=2", "-ISO=100",
    "-DateTimeOriginal=2021:03:04 12:34:56", "-CreateDate=2021:03:04 12:34:57",
    "-ShutterSpeedValue=0.015625", "-ExposureCompensation=-0.5", "-SubjectDistance=3.5",
    "-MeteringMode=5", "-EXIF:Flash=15", "-FocalLength=6.8", "-SubSecTimeOriginal=042",
    "-ExifImageWidth=640", "-ExifImageHeight=480",
    "-FocalPlaneXResolution=1000", "-FocalPlaneYResolution=1001", "-FocalPlaneResolutionUnit=3",
    "-FocalLengthIn35mmFormat=35", "-LensInfo=24 70 2.8 4", "-LensMake=Lensco",
    "-LensModel=Zoom 24-70",
    "-GPSLatitude=45.5", "-GPSLatitudeRef=N", "-GPSLongitude=120.5", "-GPSLongitudeRef=E",
    "-GPSAltitude=12.5", "-GPSAltitudeRef=0", "-GPSDOP=1.5",
]

# Rows written by exiftool: name, file, byte order, tags.
EXIFTOOL_ROWS = [
    ("full tag set, Intel order", "full_ii.jpg", "II", FULL_TAGS),
    ("full tag set, Motorola order", "full_mm.jpg", "MM", FULL_TAGS),
    ("DateTimeOriginal only, 19 characters", "date_only.jpg", "II",
     ["-DateTimeOriginal=2019:12:31 23:59:58"]),
    ("IFD0 tags only", "ifd0_only.jpg", "MM", ["-Make=Ostrel", "-Model=TC-2", "-Orientation=3"]),
    ("GPS south, west, below sea level", "gps_sw.jpg", "II",
     ["-GPSLatitude=30.25", "-GPSLatitudeRef=S", "-GPSLongitude=10.5", "-GPSLongitudeRef=W",
      "-GPSAltitude=7.25", "-GPSAltitudeRef=1"]),
    ("lens specification and flash bits", "lens_flash.jpg", "MM",
     ["-LensInfo=18 55 3.5 5.6", "-EXIF:Flash=25", "-FocalPlaneResolutionUnit=2"]),
]

# exiftool's name (with its group) to the reader's field.
TEXT_FIELDS = {
    "IFD0:ImageDescription": "ImageDescription", "IFD0:Make": "Make", "IFD0:Model": "Model",
    "IFD0:Software": "Software", "IFD0:ModifyDate": "DateTime", "IFD0:Copyright": "Copyright",
    "ExifIFD:DateTimeOriginal": "DateTimeOriginal", "ExifIFD:CreateDate": "DateTimeDigitized",
    "ExifIFD:SubSecTimeOriginal": "SubSecTimeOriginal", "ExifIFD:LensMake": "LensMake",
    "ExifIFD:LensModel": "LensModel",
}
NUMBER_FIELDS = {
    "IFD0:Orientation": "Orientation", "ExifIFD:ExposureTime": "ExposureTime",
    "ExifIFD:FNumber": "FNumber", "ExifIFD:ExposureProgram": "ExposureProgram",
    "ExifIFD:ISO": "ISOSpeedRatings", "ExifIFD:ExposureCompensation": "ExposureBiasValue",
    "ExifIFD:SubjectDistance": "SubjectDistance", "ExifIFD:MeteringMode": "MeteringMode",
    "ExifIFD:FocalLength": "FocalLength", "ExifIFD:ExifImageWidth": "ImageWidth",
    "ExifIFD:ExifImageHeight": "ImageHeight", "ExifIFD:FocalPlaneXResolution": "FocalPlaneXResolution",
    "ExifIFD:FocalPlaneYResolution": "FocalPlaneYResolution",
    "ExifIFD:FocalPlaneResolutionUnit": "FocalPlaneResolutionUnit",
    "ExifIFD:FocalLengthIn35mmFormat": "FocalLengthIn35mmFilm",
    "GPS:GPSAltitudeRef": "AltitudeRef", "GPS:GPSDOP": "GPSDOP",
    "Composite:GPSLatitude": "Latitude", "Composite:GPSLongitude": "Longitude",
    "Composite:GPSAltitude": "Altitude",
}


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, **kw).stdout


def base_jpeg(workdir):
    w, h = 16, 8
    ppm = os.path.join(workdir, "base.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(bytes((x * 37 + y * 11 + c * 80) % 256 for y in range(h) for x in range(w) for c in range(3)))
    return run(["cjpeg", "-quality", "90", ppm])


def expected_from_exiftool(path):
    tags = json.loads(run(["exiftool", "-j", "-n", "-G1", path]))[0]
    out = {}
    for key, field in TEXT_FIELDS.items():
        if key in tags:
            out[field] = str(tags[key])
    for key, field in NUMBER_FIELDS.items():
        if key in tags:
            out[field] = float(tags[key])
    if "IFD0:BitsPerSample" in tags:
        out["BitsPerSample"] = float(str(tags["IFD0:BitsPerSample"]).split()[0])
    if "ExifIFD:ShutterSpeedValue" in tags:
        # exiftool shows seconds; the file holds the APEX value.
        out["ShutterSpeedValue"] = -math.log2(float(tags["ExifIFD:ShutterSpeedValue"]))
    if "ExifIFD:Flash" in tags:
        flash = int(tags["ExifIFD:Flash"])
        out["FlashFired"] = float(flash & 1)
        out["FlashReturnedLight"] = float((flash >> 1) & 3)
        out["FlashMode"] = float((flash >> 3) & 3)
    if "ExifIFD:LensInfo" in tags:
        lens = [float(v) for v in str(tags["ExifIFD:LensInfo"]).split()]
        for field, value in zip(["ShortestFocalLength", "LongestFocalLength",
                                 "FNumberAtShortestFocal", "FNumberAtLongestFocal"], lens):
            out[field] = value
    for ref, field in (("GPS:GPSLatitudeRef", "LatitudeDirection"), ("GPS:GPSLongitudeRef", "LongitudeDirection")):
        if ref in tags:
            out[field] = str(tags[ref])[:1]
    if "File:ExifByteOrder" in tags:
        out["IntelByteOrder"] = 1.0 if tags["File:ExifByteOrder"] == "II" else 0.0
    return out


def write_tags(base, path, order, tags):
    with open(path, "wb") as f:
        f.write(base)
    run(["exiftool", "-q", "-overwrite_original", "-n", "-ExifByteOrder=" + order] + tags + [path])


class Segment:
    """Offsets of the EXIF structures in a file, for hand patches."""

    def __init__(self, data):
        self.app1 = data.index(b"\xff\xe1")
        self.tiff = self.app1 + 10
        self.intel = data[self.tiff:self.tiff + 2] == b"II"
        self.e = "<" if self.intel else ">"
        self.ifd0 = self.tiff + self.u32(data, self.tiff + 4)

    def u16(self, data, at):
        return struct.unpack_from(self.e + "H", data, at)[0]

    def u32(self, data, at):
        return struct.unpack_from(self.e + "I", data, at)[0]

    def entry(self, data, ifd, tag):
        count = self.u16(data, ifd)
        for i in range(count):
            at = ifd + 2 + 12 * i
            if self.u16(data, at) == tag:
                return at
        raise KeyError(tag)

    def exif_ifd(self, data):
        return self.tiff + self.u32(data, self.entry(data, self.ifd0, 34665) + 8)


def patched(data, at, fmt, value):
    out = bytearray(data)
    struct.pack_into(fmt, out, at, value)
    return bytes(out)


def hand_rows(full, full_expected, plain):
    """Files exiftool does not write: broken headers and hostile offsets."""
    seg = Segment(full)
    e = seg.e
    rows = []
    rows.append(("no start marker", "no_soi.jpg", b"\x00\x00" + full[2:], 1, {}))
    rows.append(("APP1 length 15", "app1_len15.jpg", patched(full, seg.app1 + 2, ">H", 15), 4, {}))
    rows.append(("byte order XX", "order_xx.jpg", patched(full, seg.tiff, "2s", b"XX"), 3, {}))
    rows.append(("magic not 42", "magic_43.jpg", patched(full, seg.tiff + 2, e + "H", 43), 4, {}))
    rows.append(("IFD0 count past the segment", "ifd0_count.jpg", patched(full, seg.ifd0, e + "H", 0xFFFF), 4, {}))
    exif = seg.exif_ifd(full)
    rows.append(("EXIF IFD count past the segment", "exif_count.jpg", patched(full, exif, e + "H", 0xFFFF), 4, {}))
    # An offset whose end wraps around in 32 bits must still count as outside.
    date = seg.entry(full, exif, 36867)
    expected = dict(full_expected)
    expected["DateTimeOriginal"] = ""
    rows.append(("value offset past the segment", "date_offset.jpg",
                 patched(full, date + 8, e + "I", 0xFFFFFFF0), 0, expected))
    # A component count whose byte length is 2^32 would look like 0 bytes in 32 bits.
    exposure = seg.entry(full, exif, 33434)
    expected = dict(full_expected)
    expected["ExposureTime"] = 0.0
    rows.append(("byte length wrapping in 32 bits", "exposure_count.jpg",
                 patched(full, exposure + 4, e + "I", 0x20000000), 0, expected))
    # A sub-directory offset too close to the end is skipped, not an error.
    expected = {k: v for k, v in full_expected.items() if k in (
        "ImageDescription", "Make", "Model", "Orientation", "BitsPerSample", "Software", "DateTime",
        "Copyright", "IntelByteOrder", "Latitude", "LatitudeDirection", "Longitude",
        "LongitudeDirection", "Altitude", "AltitudeRef", "GPSDOP")}
    segment_end = seg.app1 + 2 + struct.unpack_from(">H", full, seg.app1 + 2)[0]
    rows.append(("EXIF IFD offset at the segment end", "exif_offset_end.jpg",
                 patched(full, seg.entry(full, seg.ifd0, 34665) + 8, e + "I", segment_end - seg.tiff - 2),
                 0, expected))
    fnumber = seg.entry(full, exif, 33437)
    expected = dict(full_expected)
    expected["FNumber"] = 0.0
    rows.append(("rational with denominator 0", "fnumber_zero.jpg",
                 patched(full, seg.tiff + seg.u32(full, fnumber + 8) + 4, e + "I", 0), 0, expected))
    gps = seg.tiff + seg.u32(full, seg.entry(full, seg.ifd0, 34853) + 8)
    expected = dict(full_expected)
    expected["Latitude"] = 0.0
    rows.append(("GPS latitude with two parts", "gps_two_parts.jpg",
                 patched(full, seg.entry(full, gps, 2) + 4, e + "I", 2), 0, expected))
    # A radiometric file: the thermal JPEG, then more pictures and blocks.
    container = full + b"\x00" * 7 + plain + b"ZPOC\xff\xe1\x00\x20" + b"\x01" * 40 + b"RADIOMETRICIMAGE"
    rows.append(("JPEG followed by container blocks", "container.jpg", container, 0, full_expected))
    return rows


def make_fixtures(out):
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        base = base_jpeg(work)
    rows = []
    expected_by_file = {}
    for name, file, order, tags in EXIFTOOL_ROWS:
        path = os.path.join(out, file)
        write_tags(base, path, order, tags)
        expected_by_file[file] = expected_from_exiftool(path)
        rows.append({"name": name, "file": file, "code": 0, "expected": expected_by_file[file]})
    plain = os.path.join(out, "no_exif.jpg")
    with open(plain, "wb") as f:
        f.write(base)
    run(["exiftool", "-q", "-overwrite_original", "-all=", plain])
    with open(plain, "rb") as f:
        plain_bytes = f.read()
    rows.append({"name": "no EXIF", "file": "no_exif.jpg", "code": 2, "expected": {}})
    with open(os.path.join(out, "full_ii.jpg"), "rb") as f:
        full = f.read()
    for name, file, data, code, expected in hand_rows(full, expected_by_file["full_ii.jpg"], plain_bytes):
        with open(os.path.join(out, file), "wb") as f:
            f.write(data)
        rows.append({"name": name, "file": file, "code": code, "expected": expected})
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(rows, f, indent=1, sort_keys=True)


def make_corpus(out):
    with tempfile.TemporaryDirectory() as work:
        make_fixtures(work)
        with open(os.path.join(work, "manifest.json")) as f:
            rows = json.load(f)
        os.makedirs(out, exist_ok=True)
        for row in rows:
            with open(os.path.join(work, row["file"]), "rb") as f:
                data = f.read()
            stem = os.path.splitext(row["file"])[0]
            with open(os.path.join(out, stem + ".jpg"), "wb") as f:
                f.write(data)
        with open(os.path.join(work, "full_mm.jpg"), "rb") as f:
            full = f.read()
        seg = Segment(full)
        # Cut inside the EXIF directories, keeping an end marker so the
        # parser reaches the segment.
        for cut in (seg.tiff + 12, seg.tiff + 120, seg.tiff + 400):
            with open(os.path.join(out, "cut_%d.jpg" % cut), "wb") as f:
                f.write(full[:cut] + b"\xff\xd9")
        with open(os.path.join(out, "empty.bin"), "wb") as f:
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", help="write the test pictures and manifest.json here")
    parser.add_argument("--corpus", help="write a fuzz corpus here")
    args = parser.parse_args()
    if not args.out and not args.corpus:
        parser.error("give --out or --corpus")
    if args.out:
        make_fixtures(args.out)
    if args.corpus:
        make_corpus(args.corpus)
    return 0


if __name__ == "__main__":
    sys.exit(main())
