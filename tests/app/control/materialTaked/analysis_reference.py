#!/usr/bin/env python3
"""Independent reference of rule measurement, written from the documented
rule filling, point conversion, coverage, statistics and temperature model
(not from the C++ code). Everything it measures comes from the picture's
sidecar, which the generator wrote: the scene, the law, the parameters and the
rules as written; a test that changes a parameter names the change in
OVERRIDES.json, and applies the same change on its side.

  analysis_reference.py SIDECAR OVERRIDES.json OUT.json

OVERRIDES.json may hold "rules" (emissivity, distance, reflected given to
every rule), "thermal" (the picture's emissivity, ambient, humidity,
distance, reflected), "range" ({"mode": code} or {"low": lo, "high": hi}) and
"manualWindow" ([low, high] of a manual gain).

Per rule name OUT.json holds the rule as the picture must read it ("rule"),
what measureAllRules must give, and the scene's own answer: "truthAvg", the
mean of the scene temperatures of the covered pixels, with "halfStep", half
the widest gray step among the region's pixels (the bound of quantising each
pixel's temperature to a gray value).
"""
import json
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "support"))
import make_pictures as mp  # noqa: E402
from termiq_coverage import cover  # noqa: E402

FAR_ABOVE = 200000.0
RULE_TYPE = {"point": 2, "line": 3, "rectangle": 4, "polygon": 5, "ellipse": 6, "circle": 7}
# Rule ids follow the lists of the file in this order.
LIST_ORDER = ("point", "line", "rectangle", "ellipse", "circle", "polygon")
SHAPE = {1: 1, 4: 1, 3: 2, 5: 4, 6: 3, 7: 5}
PRESETS = {1: (-20.0, 150.0), 2: (-20.0, 550.0), 3: (-20.0, 1200.0)}


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def to_pixel(t, size):
    """The pixel holding the point: the integer part of t / 1000 x size, kept
    inside the frame."""
    return min(max(t, 0) * size // 1000, size - 1)


def to_thousandths(p, size):
    """Of the thousandths that read back as pixel p, the one nearest its
    centre."""
    first = -(-p * 1000 // size)
    last = -(-(p + 1) * 1000 // size) - 1
    nearest = ((2 * p + 1) * 1000 + size) // (2 * size)
    return nearest if first > last else min(max(nearest, first), last)


def corners(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rules_of(side, params, w, h):
    """The rules a picture holds after opening: rule 0 over the whole frame,
    then the written records list by list."""
    # Its far corner is the last pixel, written as any pixel is.
    X, Y = to_thousandths(w - 1, w), to_thousandths(h - 1, h)
    out = [{"id": 0, "type": 1, "name": "G", "pointCount": 4, "points": corners(0, 0, X, Y),
            "emissivity": f32(params["emissivity"]), "distance": f32(params["distance"]),
            "reflected": f32(params["reflected"])}]
    for kind in LIST_ORDER:
        for r in side.get("rules_written", []):
            if r["type"] != kind:
                continue
            p = [tuple(int(v) for v in q) for q in r["points"]]
            if kind == "point":
                pts = p[:1]
            elif kind == "line":
                pts = p[:2]
            elif kind == "rectangle":
                pts = corners(p[0][0], p[0][1], p[2][0], p[2][1])
            elif kind in ("ellipse", "circle"):
                # Centre in point 0, the radii in the x of point 1 and the y of point 2.
                (cx, cy), rx, ry = p[0], p[1][0], p[2][1]
                pts = corners(cx - rx, cy - ry, cx + rx, cy + ry)
            else:
                # A stored polygon runs the other way round from the drawn
                # one; opening turns it round.
                pts = p[:min(r["point_count"], 10)][::-1]
            out.append({"id": len(out), "type": RULE_TYPE[kind], "name": r["name"], "pointCount": len(pts),
                        "points": pts, "emissivity": f32(r["emissivity"]), "distance": f32(r["distance"]),
                        "reflected": f32(r["reflected"])})
    return out


def region(rule, w, h):
    pts = rule["points"][:rule["pointCount"]]
    if rule["type"] in (6, 7):
        (x0, y0), (x2, y2) = rule["points"][0], rule["points"][2]
        # QRect(p0, p2).center(): integer halving of the sums.
        cx, cy = int((x0 + x2) / 2), int((y0 + y2) / 2)
        pts = [(cx, cy), (x0, cy), (cx, y0)]
    return SHAPE.get(rule["type"], 0), [(to_pixel(x, w), to_pixel(y, h)) for x, y in pts]


class Law:
    """The calibration's law: U(T) = R / (exp(B / (T + 273.15)) - F) + O and
    gray = tau (e U(T) + (1 - e) U(Trefl)) + (1 - tau) U(Tamb)."""

    def __init__(self, law, thermal):
        self.R, self.B, self.F, self.O = law["R"], law["B"], law["F"], law["O"]
        self.a0, self.a1 = law["a0"], law["a1"]
        self.ambient = f32(thermal["ambient"])
        self.humidity = f32(thermal["humidity"])

    def u(self, t):
        return self.R / (math.exp(self.B / (t + 273.15)) - self.F) + self.O

    def exact(self, gray, eps, dist, refl):
        """The law's temperature of a gray; beyond its ends the documented
        outputs: -273.15 below absolute zero's signal, FAR_ABOVE above."""
        tau = math.exp(-dist * (self.a0 + self.a1 * self.humidity / 100.0))
        u = ((gray - (1 - tau) * self.u(self.ambient)) / tau - (1 - eps) * self.u(refl)) / eps
        if u - self.O <= 0:
            return -273.15
        arg = self.R / (u - self.O) + self.F
        if arg <= 1:
            return FAR_ABOVE
        return min(self.B / math.log(arg) - 273.15, FAR_ABOVE)

    def temperature(self, gray, eps, dist, refl):
        """Ten-thousandths as the library answers them, truncated."""
        return int(self.exact(gray, eps, dist, refl) * 10000) / 10000.0


def clamp_to_range(t, lo, hi, gray=None):
    # The detector's end grays say only "this far or further".
    if gray is not None and gray >= 16383:
        return hi * 1.05, 3
    if gray is not None and gray <= 0:
        return lo - 10, 2
    if lo > t:
        return (lo - 10, 2) if lo - 10 > t else (t, 1)
    if t > hi:
        return (hi * 1.05, 3) if t > hi * 1.05 else (t, 1)
    return t, 0


def alarm(rule_type, kind, threshold, hi, lo, avg):
    if rule_type == 2:
        hi = lo = avg
    return {1: hi >= threshold, 2: hi <= threshold, 3: lo >= threshold, 4: lo <= threshold,
            5: avg >= threshold, 6: avg <= threshold, 7: hi - lo >= threshold,
            8: hi - lo <= threshold}.get(kind, False)


def picture_range(params, given):
    if "low" in given:
        return given["low"], given["high"]
    if "mode" in given:
        return PRESETS.get(given["mode"], (-100.0, 1000.0))
    # A stored range of its own takes the place of the range code's preset.
    if params.get("range_high", 0) or params.get("range_low", 0):
        return f32(params["range_low"]), f32(params["range_high"])
    return PRESETS.get(params["range_code"], (-100.0, 1000.0))


def main():
    with open(sys.argv[1]) as f:
        side = json.load(f)
    with open(sys.argv[2]) as f:
        over = json.load(f)
    scene = side["scene"]
    w, h = scene["width"], scene["height"]
    radiometric = side["kind"] == "radiometric"
    temps = mp.temperature_matrix(scene)
    written = dict(side.get("params_written", {}))
    thermal = dict(written, **over.get("thermal", {}))
    rules = rules_of(side, thermal if radiometric else {"emissivity": 0, "distance": 0, "reflected": 0}, w, h)
    for r in rules:
        for key, v in over.get("rules", {}).items():
            r[key] = f32(v)
        r.setdefault("alarmType", 0)
        r.setdefault("alarmThreshold", 0.0)
    if radiometric:
        # The grays as the generator wrote them, with its own parameters.
        frame = [mp.temp_to_gray(t, written) for row in temps for t in row]
        law = Law(side["law"], thermal)
        lo, hi = picture_range(written, over.get("range", {}))
    else:
        frame = [f32(t) for row in temps for t in row]
    out = {}
    for rule in rules:
        shape, pts = region(rule, w, h)
        pixels = cover(shape, pts, w, h)
        values = [frame[y * w + x] for x, y in pixels]
        truth = [temps[y][x] for x, y in pixels]
        imax = max(range(len(values)), key=lambda i: (values[i], -i))
        imin = min(range(len(values)), key=lambda i: (values[i], i))
        res = {"rule": rule, "count": len(values), "sum": math.fsum(values), "first": values[:4],
               "last": values[-4:], "truthAvg": math.fsum(truth) / len(truth),
               "maxX": to_thousandths(pixels[imax][0], w), "maxY": to_thousandths(pixels[imax][1], h),
               "minX": to_thousandths(pixels[imin][0], w), "minY": to_thousandths(pixels[imin][1], h)}
        if radiometric:
            args = (rule["emissivity"], rule["distance"], rule["reflected"])

            known = {}

            def conv(g):
                if g not in known:
                    known[g] = law.temperature(g, *args)
                return known[g]
            if rule["type"] == 2:
                # One pixel: its gray is the region's average gray.
                tmax = tmin = tavg = conv(values[0])
            else:
                tmax, tmin = conv(values[imax]), conv(values[imin])
                # The mean of the pixels' temperatures.
                tavg = math.fsum(conv(g) for g in values) / len(values)
            # Each pixel's reading lies within half a gray step of its scene
            # temperature; the step is widest at one end of the region's grays.
            res["halfStep"] = max((law.exact(g + 0.5, *args) - law.exact(g - 0.5, *args)) / 2
                                  for g in (values[imax], values[imin]))
            res["lawMax"] = tmax
            avg_gray = values[0] if rule["type"] == 2 else math.floor(math.fsum(values) / len(values) + 0.5)
            grays = (avg_gray, avg_gray) if rule["type"] == 2 else (values[imax], values[imin])
            (tmax, smax), (tmin, smin), (tavg, savg) = [
                clamp_to_range(t, lo, hi, g) for t, g in zip((tmax, tmin, tavg), grays + (avg_gray,))]
            res.update(maxTemp=tmax, minTemp=tmin, avgTemp=tavg, maxState=smax, minState=smin, avgState=savg,
                       maxGray=values[imax], minGray=values[imin])
            if rule["id"] == 0:
                centre = frame[(h // 2) * w + w // 2 - 1]
                res["centerTemp"], res["centerState"] = clamp_to_range(conv(centre), lo, hi, centre)
                res["centerX"], res["centerY"] = to_thousandths(w // 2, w), to_thousandths(h // 2, h)
        else:
            tavg = f32(math.fsum(values) / len(values))
            tmax, tmin = values[imax], values[imin]
            res.update(maxTemp=tmax, minTemp=tmin, avgTemp=tavg)
            if rule["id"] == 0:
                res["centerTemp"] = frame[(h // 2) * w + w // 2 - 1]
                res["centerX"], res["centerY"] = to_thousandths(w // 2, w), to_thousandths(h // 2, h)
        res["isAlarm"] = alarm(rule["type"], rule["alarmType"], rule["alarmThreshold"], tmax, tmin, tavg)
        out[rule["name"]] = res
    window = over.get("manualWindow")
    if radiometric and window:
        # The manual gain: each end's gray through the law with the picture's
        # parameters (ends held inside the calibrated range), then the linear
        # map of the 14-bit values, halves up.
        cal_lo, cal_hi = side["law"]["range"]
        tau = math.exp(-f32(thermal["distance"]) * (law.a0 + law.a1 * law.humidity / 100.0))
        eps = f32(thermal["emissivity"])

        def to_gray(t):
            t = min(max(int(t * 10000) / 10000.0, cal_lo), cal_hi)
            u = tau * (eps * law.u(t) + (1 - eps) * law.u(f32(thermal["reflected"]))) + (1 - tau) * law.u(law.ambient)
            return min(max(math.floor(u + 0.5), 0), 16383)

        glo, ghi = to_gray(window[0]), to_gray(window[1])
        image = []
        for v in frame:
            v &= 0x3FFF
            image.append(128 if ghi - glo < 1 else 0 if v <= glo else 255 if v >= ghi
                         else ((v - glo) * 510 + (ghi - glo)) // (2 * (ghi - glo)))
        out["gain"] = {"lo": glo, "hi": ghi, "sum": sum(image), "first": image[:16],
                       "histogram": [image.count(k) for k in range(256)]}
    with open(sys.argv[3], "w") as f:
        json.dump(out, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
