#!/usr/bin/env python3
"""Writes the pictures the analysis tests and benchmark open: a 640x480
radiometric picture and a 640x480 trailer picture of one scene (uniform spots
at known temperatures over a gradient) with rules of all six shapes, a uniform
trailer picture, a small trailer picture reading one temperature per pixel,
160x120 radiometric pictures of scenes whose region averages
and out-of-range spots are known (with a trailer picture of one of them, and
the out-of-range scene also at the detector's ends), and a 640x480
radiometric picture spanning -20..650 degrees for the benchmark.
Beside each picture a JSON sidecar holds the scene, the parameters, the law
and the rules and parameters as written.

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


# ---------------------------------------------------------------------------
# Scenes of known averages and readings, 160 x 120. Every rule measures with
# the picture's own parameters, so that it reads the scene.

SW, SH = 160, 120


def th(pixel, size):
    """Thousandths whose pixel is the given one."""
    return int(round((pixel + 0.5) / size * 1000))


def pt(x, y, w=SW, h=SH):
    return (th(x, w), th(y, h))


def rule(p, kind, name, points, count=0):
    return {"type": kind, "name": name, "points": points, "point_count": count,
            "emissivity": mp.f32(p["emissivity"]), "distance": mp.f32(p["distance"]),
            "reflected": mp.f32(p["reflected"])}


def truth_rules(p, w=SW, h=SH):
    """A rectangle over whole checker cells and gradient columns 16..143, a
    line, a polygon, an ellipse and a point."""
    rect = [pt(16, 12, w, h), pt(143, 12, w, h), pt(143, 107, w, h), pt(16, 107, w, h)]
    poly = [pt(20, 10, w, h), pt(130, 18, w, h), pt(150, 90, w, h), pt(70, 110, w, h), pt(12, 70, w, h)]
    return [
        rule(p, "point", "P1", [pt(37, 45, w, h)]),
        rule(p, "line", "L1", [pt(20, 60, w, h), pt(139, 60, w, h)]),
        rule(p, "rectangle", "R1", rect),
        rule(p, "ellipse", "Ep1", [pt(80, 60, w, h), (250, 0), (0, 250)]),
        rule(p, "polygon", "Po1", poly, len(poly)),
    ]


def flat(t, **kw):
    return dict({"width": SW, "height": SH, "background": [t, t], "spots": []}, **kw)


# name: (scene, parameters over the defaults)
TRUTH_SCENES = {
    "truth_gradient": ({"width": SW, "height": SH, "background": [0.0, 100.0], "gradient": "x", "spots": []}, {}),
    "truth_checker": ({"width": SW, "height": SH, "background": [10.0, 90.0], "checker": 8, "spots": []}, {}),
    # Two hot pixels on the line L1 (row 60, columns 20..139).
    "truth_hot_pixels": (flat(25.0, pixels=[[40, 60, 300.0], [101, 60, 300.0]]), {}),
    # Emissivity 0.7 keeps 620 degrees inside the 14-bit grays.
    "truth_wide": ({"width": SW, "height": SH, "background": [20.0, 620.0], "gradient": "x", "spots": []},
                   {"emissivity": mp.f32(0.7)}),
    "truth_low_emissivity": ({"width": SW, "height": SH, "background": [0.0, 100.0], "gradient": "x",
                              "spots": []}, {"emissivity": mp.f32(0.3), "reflected": 80.0}),
    "truth_uniform": (flat(25.0), {}),
}

# Spots outside and at the ends of the calibration (-20..550): emissivity 0.7
# keeps every one of them inside the 14-bit grays.
RANGE_SPOTS = [650.0, 560.0, 549.0, -19.0, -25.0, -30.0]


def range_scene():
    spots = [{"x": 100 + 160 * i, "y": 500, "radius": 5, "temperature": t} for i, t in enumerate(RANGE_SPOTS)]
    return {"width": SW, "height": SH, "background": [20.0, 20.0], "spots": spots}


def range_rules(p, sc):
    return [rule(p, "point", "T%d" % i, [pt(s["x"] * SW // 1000, s["y"] * SH // 1000)])
            for i, s in enumerate(sc["spots"])]


def write_radiometric(outdir, name, sc, params, rules_of, size=(SW, SH), vis=(320, 240)):
    p = dict(mp.default_params(), **params)
    rr = rules_of(p)
    data, man = mp.build_radiometric({"size": size, "visible_size": vis, "calibration": True, "scene": sc,
                                      "rules": rr, "params": params})
    man["rules_written"] = rr
    man["params_written"] = p
    write(outdir, name, data, man)
    return rr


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
    # Pixel (x, y) of this trailer picture reads y * 32 + x degrees.
    index = {"width": 32, "height": 24, "background": [0.0, 767.0], "gradient": "index", "spots": []}
    data, man = mp.build_trailer({"size": (32, 24), "scene": index})
    write(args.out, "pixel_index_trailer", data, man)
    uniform = {"width": 64, "height": 48, "background": [25.0, 25.0], "spots": []}
    data, man = mp.build_trailer({"size": (64, 48), "scene": uniform})
    write(args.out, "uniform_trailer", data, man)
    for name, (sc, params) in TRUTH_SCENES.items():
        rr = write_radiometric(args.out, name, sc, params, truth_rules)
        if name == "truth_checker":
            data, man = mp.build_trailer({"size": (SW, SH), "scene": sc})
            man["rules_written"] = rr
            write(args.out, name + "_trailer", data, man)
    sc = range_scene()
    write_radiometric(args.out, "out_of_range", sc, {"emissivity": mp.f32(0.7)}, lambda p: range_rules(p, sc))
    # At the default emissivity the hottest and coldest spots lie beyond the
    # detector's ends and are stored as its last and first gray.
    write_radiometric(args.out, "saturated", sc, {}, lambda p: range_rules(p, sc))
    # The benchmark's picture: rule 0 spans the whole -20..650 degrees.
    span = {"width": W, "height": H, "background": [-20.0, 650.0], "spots": []}
    write_radiometric(args.out, "span_radiometric", span, {"emissivity": mp.f32(0.7)}, lambda p: mp.standard_rules(),
                      (W, H), vis)


if __name__ == "__main__":
    main()
