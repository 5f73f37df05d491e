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
  make_pictures.py --workarea-out DIR   pictures for the analysis work area
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Scripts that build on the generator import this module as before.
from pictures.generator import *  # noqa: E402,F401,F403
from pictures.generator import (  # noqa: E402
    make_adapter_fixtures, make_bench_picture, make_examples, make_fixtures, make_workarea_fixtures)
from pictures.reader import dump  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="write the fixture set into this folder")
    ap.add_argument("--examples", help="write the example pictures into this folder")
    ap.add_argument("--dump", help="print a picture file as JSON")
    ap.add_argument("--calibration", help="calibration file to embed instead of the built-in record")
    ap.add_argument("--adapter-out", help="write the picture-file adapter's pictures into this folder")
    ap.add_argument("--bench", help="write the benchmark picture into this folder")
    ap.add_argument("--workarea-out", help="write the work area's pictures into this folder")
    args = ap.parse_args()
    if not (args.out or args.examples or args.dump or args.adapter_out or args.bench or args.workarea_out):
        ap.error("nothing to do")
    if args.out:
        make_fixtures(args.out, args.calibration)
    if args.examples:
        make_examples(args.examples)
    if args.adapter_out:
        make_adapter_fixtures(args.adapter_out)
    if args.bench:
        make_bench_picture(args.bench)
    if args.workarea_out:
        make_workarea_fixtures(args.workarea_out)
    if args.dump:
        json.dump(dump(args.dump), sys.stdout, indent=1, sort_keys=True)
        sys.stdout.write("\n")


if __name__ == "__main__":
    main()
