#!/usr/bin/env python3
"""Writes camera radiometric pictures and temperature-trailer pictures with
known content, a JSON manifest beside each, and the program's example pictures.

Written from the file formats alone (not from the C++ readers), so that it
checks them independently. Python standard library only; JPEG data come from
cjpeg; the voice remark is a fixed clip. Output is deterministic.

  make_pictures.py --out DIR            fixture set (valid and broken variants)
  make_pictures.py --examples DIR       the example pictures and their manifest
  make_pictures.py --dump FILE          JSON of a container or trailer picture
  make_pictures.py --adapter-out DIR    pictures for the picture-file adapter, with
                                        the display matrix each must read to
  make_pictures.py --bench DIR          the benchmark picture
  make_pictures.py --dated DIR [--stamp "YYYY:MM:DD hh:mm:ss" ...] [--count N]
                                        small radiometric pictures IR_1.jpg ... with the
                                        given EXIF shoot times (or N days of 2024 in turn)
                                        and their manifest dated.json
  make_pictures.py --workarea-out DIR   pictures for the analysis work area
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures.picture_sets import (  # noqa: E402
    make_adapter_fixtures, make_bench_picture, make_dated_pictures, make_examples, make_fixtures,
    make_workarea_fixtures)
from pictures.reader import dump  # noqa: E402
# Scripts that build on the generator (import make_pictures as mp) use these.
from pictures.builders import build_radiometric, build_trailer, default_params, standard_rules  # noqa: E402,F401
from pictures.formats import f32  # noqa: E402,F401
from pictures.law import temp_to_gray  # noqa: E402,F401
from pictures.scene import temperature_matrix  # noqa: E402,F401


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="write the fixture set into this folder")
    ap.add_argument("--examples", help="write the example pictures into this folder")
    ap.add_argument("--dump", help="print a picture file as JSON")
    ap.add_argument("--calibration", help="calibration file to embed instead of the built-in record")
    ap.add_argument("--adapter-out", help="write the picture-file adapter's pictures into this folder")
    ap.add_argument("--bench", help="write the benchmark picture into this folder")
    ap.add_argument("--dated", help="write small pictures with chosen shoot times into this folder")
    ap.add_argument("--stamp", action="append", help="an EXIF shoot time for --dated (repeatable)")
    ap.add_argument("--count", type=int, default=6, help="number of --dated pictures without --stamp")
    ap.add_argument("--workarea-out", help="write the work area's pictures into this folder")
    args = ap.parse_args()
    if not (args.out or args.examples or args.dump or args.adapter_out or args.bench or args.dated
            or args.workarea_out):
        ap.error("nothing to do")
    if args.out:
        make_fixtures(args.out, args.calibration)
    if args.examples:
        make_examples(args.examples)
    if args.adapter_out:
        make_adapter_fixtures(args.adapter_out)
    if args.bench:
        make_bench_picture(args.bench)
    if args.dated:
        stamps = args.stamp or ["2024:%02d:%02d 10:00:00" % (1 + (i // 28) % 12, 1 + i % 28)
                                for i in range(args.count)]
        make_dated_pictures(args.dated, stamps)
    if args.workarea_out:
        make_workarea_fixtures(args.workarea_out)
    if args.dump:
        json.dump(dump(args.dump), sys.stdout, indent=1, sort_keys=True)
        sys.stdout.write("\n")


if __name__ == "__main__":
    main()
