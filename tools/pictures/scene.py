"""Synthetic scenes (a background with round spots at known temperatures)
and what is drawn from them: the temperature matrix, a palette picture of a
matrix and the visible picture."""
import math
import random


def make_scene(w, h, seed, count=4):
    rnd = random.Random(seed)
    spots = []
    for i in range(count):
        hot = i % 2 == 0
        spots.append({
            "x": rnd.randint(150, 850), "y": rnd.randint(150, 850),
            "radius": rnd.randint(max(2, min(w, h) // 16), max(3, min(w, h) // 8)),
            "temperature": float(rnd.randint(60, 300) if hot else rnd.randint(-15, 5)),
        })
    return {"width": w, "height": h, "background": [18.0, 32.0], "spots": spots}


def scene_temperature(scene, x, y):
    """The background (a diagonal gradient from lo to hi; along x alone with
    "gradient": "x"; in reading order, one step per pixel, with "gradient":
    "index"; a checkerboard of lo and hi cells with "checker": cell size),
    then the round spots, then single "pixels" [x, y, t]."""
    w, h = scene["width"], scene["height"]
    lo, hi = scene["background"]
    if scene.get("checker"):
        c = scene["checker"]
        t = hi if (x // c + y // c) % 2 else lo
    elif scene.get("gradient") == "index":
        t = lo + (hi - lo) * (y * w + x) / float(max(1, w * h - 1))
    elif scene.get("gradient") == "x":
        t = lo + (hi - lo) * x / float(max(1, w - 1))
    else:
        t = lo + (hi - lo) * (x + y) / float(max(1, w + h - 2))
    for s in scene["spots"]:
        cx, cy = s["x"] * w // 1000, s["y"] * h // 1000
        if (x - cx) ** 2 + (y - cy) ** 2 <= s["radius"] ** 2:
            t = s["temperature"]
    for px, py, pt in scene.get("pixels", ()):
        if (px, py) == (x, y):
            t = pt
    return t


def temperature_matrix(scene):
    return [[scene_temperature(scene, x, y) for x in range(scene["width"])] for y in range(scene["height"])]


def iron(v):
    """0..1 to an iron-like colour."""
    r = min(255, int(v * 3 * 255))
    g = min(255, max(0, int((v - 0.33) * 3 * 255)))
    b = min(255, max(0, int((v - 0.66) * 3 * 255))) if v > 0.66 else int(128 * math.sin(v * math.pi * 1.5))
    return r, g, max(0, b)


def palette_ppm(values, w, h):
    lo = min(min(r) for r in values)
    hi = max(max(r) for r in values)
    span = float(hi - lo) or 1.0
    pix = bytearray()
    for row in values:
        for v in row:
            pix.extend(iron((v - lo) / span))
    return b"P6\n%d %d\n255\n" % (w, h) + bytes(pix)


def visible_ppm(scene, w, h):
    pix = bytearray()
    sw, sh = scene["width"], scene["height"]
    for y in range(h):
        for x in range(w):
            r, g, b = 90 + 100 * y // h, 130 + 60 * x // w, 200 - 80 * y // h
            for s in scene["spots"]:
                cx, cy = s["x"] * w // 1000, s["y"] * h // 1000
                rad = s["radius"] * w // sw
                if (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad:
                    r, g, b = (220, 60, 30) if s["temperature"] > 40 else (40, 60, 210)
            pix.extend((r, g, b))
    del sh
    return b"P6\n%d %d\n255\n" % (w, h) + bytes(pix)
