#!/usr/bin/env python3
"""Writes the pictures the analysis tests and benchmark open: a 640x480
radiometric picture and a 640x480 trailer picture of one scene (uniform spots
at known temperatures over a gradient) with rules of all six shapes, and a
uniform trailer picture. Beside each picture a JSON sidecar holds the scene,
the parameters, the law and the rules as written.

  make_analysis_pictures.py OUT [--visible WxH]
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pictures as mp  # noqa: E402

W, H = 640, 480


def scene():
    return {"width": W, "height": H, "background": [18.0, 32.0], "spots": [
        {"x": 250, "y": 300, "radius": 40, "temperature": 85.0},
        {"x": 700, "y": 250, "radius": 30, "temperature": -5.0},
        {"x": 450, "y": 700, "radius": 50, "temperature": 36.7},
        {"x": 850, "y": 750, "radius": 25, "temperature": 240.0},
    ]}


def spot_point(s):
    """Thousandths whose pixel is the spot's centre."""
    cx, cy = s["x"] * W // 1000, s["y"] * H // 1000
    return (int(round((cx + 0.5) / W * 1000)), int(round((cy + 0.5) / H * 1000)))


def rules(sc):
    out = mp.standard_rules()
    # Spot points measure with the picture's own parameters, so that they
    # read the scene's temperatures.
    p = mp.default_params()
    for i, s in enumerate(sc["spots"]):
        out.append(dict(out[0], name="S%d" % i, points=[spot_point(s)], emissivity=mp.f32(p["emissivity"]),
                        distance=mp.f32(p["distance"]), reflected=mp.f32(p["reflected"])))
    return out


def write(outdir, name, data, manifest):
    with open(os.path.join(outdir, name + ".jpg"), "wb") as f:
        f.write(data)
    with open(os.path.join(outdir, name + ".json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--visible", default="640x480")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    vis = tuple(int(v) for v in args.visible.split("x"))
    sc = scene()
    rr = rules(sc)
    data, man = mp.build_radiometric({"size": (W, H), "visible_size": vis, "calibration": True, "scene": sc,
                                      "rules": rr})
    man["rules_written"] = rr
    man["params_written"] = dict(mp.default_params())
    write(args.out, "scene_radiometric", data, man)
    data, man = mp.build_trailer({"size": (W, H), "scene": sc})
    man["rules_written"] = rr
    write(args.out, "scene_trailer", data, man)
    for width in (300, 301):
        data, man = mp.build_trailer({"size": (width, 8)})
        write(args.out, "narrow_trailer_%d" % width, data, man)
    uniform = {"width": 64, "height": 48, "background": [25.0, 25.0], "spots": []}
    data, man = mp.build_trailer({"size": (64, 48), "scene": uniform})
    write(args.out, "uniform_trailer", data, man)


if __name__ == "__main__":
    main()
