#!/usr/bin/env python3
"""Builds a data root holding a large library, to try the program with by hand:
COUNT real picture files (copies of a few generated radiometric pictures with a
640x480 visible image) shot over DAYS days, and the library database made from
the program's template database with one row per picture, as an earlier run of
the program would have left it.

  make_large_library.py OUT --template build/release/bin/CollectionDatabase.db
                        [--count 50000] [--days 250] [--link]

Then start the program with OSTREL_DATA_ROOT=OUT. --link makes hard links in
place of copies, to spare the disk.
"""
import argparse
import os
import random
import shutil
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pictures as mp  # noqa: E402

SOURCES = 8
# Newest day of the library (local midnight is added by the database).
NEWEST = int(time.mktime((2024, 6, 30, 0, 0, 0, 0, 0, -1)))


def write_sources(folder):
    os.makedirs(folder, exist_ok=True)
    paths = []
    for number in range(SOURCES):
        data, _ = mp.build_radiometric({"size": (160, 120), "visible_size": (640, 480), "seed": number + 1,
                                        "serial": "SN-LARGE"})
        path = os.path.join(folder, "source_%d.jpg" % number)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--template", required=True, help="the program's template CollectionDatabase.db")
    ap.add_argument("--count", type=int, default=50000)
    ap.add_argument("--days", type=int, default=250)
    ap.add_argument("--link", action="store_true")
    args = ap.parse_args()
    if args.count < 1 or args.days < 1:
        ap.error("count and days must be positive")

    out = os.path.abspath(args.out)
    db_folder = os.path.join(out, "db")
    pictures = os.path.join(out, "pictures")
    os.makedirs(db_folder, exist_ok=True)
    os.makedirs(pictures, exist_ok=True)
    sources = write_sources(os.path.join(out, "sources"))
    db_path = os.path.join(db_folder, "CollectionDatabase.db")
    shutil.copyfile(args.template, db_path)
    os.chmod(db_path, 0o600)

    generator = random.Random(43)
    rows = []
    for picture in range(1, args.count + 1):
        # Every day gets pictures: the first DAYS pictures take one day each.
        day = picture - 1 if picture <= args.days else generator.randrange(args.days)
        shoot = NEWEST - day * 86400 + generator.randrange(8 * 3600, 18 * 3600)
        folder = os.path.join(pictures, "%03d" % (picture % 500))
        if picture <= 500:
            os.makedirs(folder, exist_ok=True)
        name = "IR_%06d.jpg" % picture
        path = os.path.join(folder, name)
        source = sources[picture % SOURCES]
        if os.path.exists(path):
            os.remove(path)
        if args.link:
            os.link(source, path)
        else:
            shutil.copyfile(source, path)
        rows.append((picture, name, path, shoot))

    db = sqlite3.connect(db_path)
    db.execute("DELETE FROM materials")
    db.executemany("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, pixel_width, "
                   "pixel_height, shoot_time) VALUES (?, ?, ?, 3, 1, 640, 480, "
                   "datetime(?, 'unixepoch', 'localtime'))", rows)
    db.commit()
    db.close()
    print("%d pictures over %d days in %s" % (args.count, args.days, out))


if __name__ == "__main__":
    main()
