#!/usr/bin/env python3
"""Writes the pictures the report tests open: two radiometric pictures of
160 x 120 with rules of every kind, a remark and a device model, and beside
each a JSON sidecar with the rules, remark, device and palette as written.

report_radiometric: points P1, P2 and P10 (so that key order differs from
number order), a line, the rectangles "A" and "A_B" (names holding "_"), a
polygon, an ellipse named with markup characters, a circle named "P%1"; the
remark holds markup and a placeholder; shot at 2024-03-05 10:20:30 local time.
report_radiometric2: one point and one rectangle, a plain remark, another
palette and no shoot time.

  make_report_pictures.py OUT
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pictures as mp  # noqa: E402


def rule(kind, name, points, count=0):
    return {"type": kind, "name": name, "points": points, "point_count": count,
            "emissivity": mp.f32(0.93), "distance": mp.f32(3.5), "reflected": mp.f32(24.5)}


def first_rules():
    poly = [(100, 100), (500, 100), (500, 300), (300, 200), (100, 300)]
    return [
        rule("point", "P1", [(400, 300)]),
        rule("point", "P2", [(700, 600)]),
        rule("point", "P10", [(250, 300)]),
        rule("line", "L1", [(100, 200), (800, 700)]),
        rule("rectangle", "A", [(200, 200), (600, 200), (600, 500), (200, 500)]),
        rule("rectangle", "A_B", [(100, 600), (400, 600), (400, 900), (100, 900)]),
        rule("polygon", "Po1", poly, len(poly)),
        rule("ellipse", "E<1>&", [(500, 500), (200, 0), (0, 100)]),
        rule("circle", "P%1", [(300, 700), (100, 0), (0, 133)]),
    ]


def second_rules():
    return [
        rule("point", "P1", [(500, 500)]),
        rule("rectangle", "R1", [(100, 100), (900, 100), (900, 900), (100, 900)]),
    ]


PICTURES = {
    "report_radiometric": {
        "spec": {"size": (160, 120), "visible_size": (320, 240), "calibration": True, "seed": 5,
                 "text": b"<b>50%2 & co</b>", "model": "OR-T160", "serial": "SN160-R001",
                 "exif": "2024:03:05 10:20:30", "params": {"palette": 12}},
        "rules": first_rules,
    },
    "report_radiometric2": {
        "spec": {"size": (160, 120), "visible_size": (320, 240), "calibration": True, "seed": 9,
                 "text": b"Second roof section", "model": "OR-T160", "serial": "SN160-R002",
                 "params": {"palette": 10}},
        "rules": second_rules,
    },
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, entry in PICTURES.items():
        spec = dict(entry["spec"])
        spec["rules"] = entry["rules"]()
        data, manifest = mp.build_radiometric(spec)
        manifest["rules_written"] = spec["rules"]
        manifest["palette_code"] = spec["params"]["palette"]
        with open(os.path.join(out, name + ".jpg"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
