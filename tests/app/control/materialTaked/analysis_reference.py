#!/usr/bin/env python3
"""Independent reference of rule measurement, written from the documented
point conversion, coverage, statistics and temperature model (not from the
C++ code). Reads a picture's sidecar and the rules the test read from the
picture; writes per rule name what measureAllRules must give.

  analysis_reference.py SIDECAR RULES.json OUT.json

The scene's temperatures (trailer) or gray values (radiometric) are rebuilt
from the sidecar with the fixture generator, which wrote the picture.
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


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def qround(v):
    """Qt's rounding: halves toward positive infinity."""
    return math.floor(v + 0.5)


def to_pixel(t, size):
    return qround(t / 1000.0 * size - 0.5)


def to_thousandths(p, size):
    return qround((p + 0.5) / size * 1000.0)


SHAPE = {1: 1, 4: 1, 3: 2, 5: 4, 6: 3, 7: 5}


def region(rule, w, h):
    pts = [tuple(p) for p in rule["points"][:rule["pointCount"]]]
    if rule["type"] in (6, 7):
        (x0, y0), (x2, y2) = rule["points"][0], rule["points"][2]
        # QRect(p0, p2).center(): integer halving of the sums.
        cx, cy = int((x0 + x2) / 2), int((y0 + y2) / 2)
        pts = [(cx, cy), (x0, cy), (cx, y0)]
    return SHAPE.get(rule["type"], 0), [(to_pixel(x, w), to_pixel(y, h)) for x, y in pts]


class Law:
    def __init__(self, law, params):
        self.R, self.B, self.F, self.O = law["R"], law["B"], law["F"], law["O"]
        self.lo, self.hi = law["range"]
        self.ambient = params["ambient"]
        self.humidity = params["humidity"]

    def u(self, t):
        return self.R / (math.exp(self.B / (t + 273.15)) - self.F) + self.O

    def temperature(self, gray, eps, dist, refl, law):
        """Ten-thousandths as the library answers them, truncated."""
        tau = math.exp(-dist * (law["a0"] + law["a1"] * self.humidity / 100.0))
        u = ((gray - (1 - tau) * self.u(self.ambient)) / tau - (1 - eps) * self.u(refl)) / eps
        if u - self.O <= 0:
            t = self.lo
        else:
            arg = self.R / (u - self.O) + self.F
            t = self.hi if arg <= 1 else self.B / math.log(arg) - 273.15
            t = min(max(t, self.lo), self.hi)
        return int(t * 10000) / 10000.0


def clamp_to_range(t, lo, hi):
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


def main():
    with open(sys.argv[1]) as f:
        side = json.load(f)
    with open(sys.argv[2]) as f:
        given = json.load(f)
    scene = side["scene"]
    w, h = scene["width"], scene["height"]
    radiometric = side["kind"] == "radiometric"
    temps = mp.temperature_matrix(scene)
    if radiometric:
        params = side["params"]
        frame = [mp.temp_to_gray(t, params) for row in temps for t in row]
        law = Law(side["law"], params)
        lo, hi = given["range"]
    else:
        frame = [f32(t) for row in temps for t in row]
    out = {}
    for rule in given["rules"]:
        shape, pts = region(rule, w, h)
        pixels = cover(shape, pts, w, h)
        values = [frame[y * w + x] for x, y in pixels]
        imax = max(range(len(values)), key=lambda i: (values[i], -i))
        imin = min(range(len(values)), key=lambda i: (values[i], i))
        res = {"count": len(values), "sum": math.fsum(values), "first": values[:4], "last": values[-4:],
               "maxX": to_thousandths(pixels[imax][0], w), "maxY": to_thousandths(pixels[imax][1], h),
               "minX": to_thousandths(pixels[imin][0], w), "minY": to_thousandths(pixels[imin][1], h)}
        if radiometric:
            avg_gray = (2 * sum(values) + len(values)) // (2 * len(values))
            conv = lambda g: law.temperature(g, rule["emissivity"], rule["distance"], rule["reflected"],  # noqa
                                             side["law"])
            if rule["type"] == 2:
                tmax = tmin = tavg = conv(avg_gray)
            else:
                tmax, tmin, tavg = conv(values[imax]), conv(values[imin]), conv(avg_gray)
            (tmax, smax), (tmin, smin), (tavg, savg) = [clamp_to_range(t, lo, hi) for t in (tmax, tmin, tavg)]
            res.update(maxTemp=tmax, minTemp=tmin, avgTemp=tavg, maxState=smax, minState=smin, avgState=savg,
                       maxGray=values[imax], minGray=values[imin], avgGray=avg_gray)
            if rule["id"] == 0:
                c = conv(frame[(h // 2) * w + w // 2 - 1])
                res["centerTemp"], res["centerState"] = clamp_to_range(c, lo, hi)
                res["centerX"], res["centerY"] = qround((w // 2) / w * 1000), qround((h // 2) / h * 1000)
        else:
            tavg = f32(math.fsum(values) / len(values))
            tmax, tmin = values[imax], values[imin]
            res.update(maxTemp=tmax, minTemp=tmin, avgTemp=tavg)
            if rule["id"] == 0:
                res["centerTemp"] = frame[(h // 2) * w + w // 2 - 1]
                res["centerX"] = qround((w * 0.5 + 0.5) / w * 1000)
                res["centerY"] = qround((h * 0.5 + 0.5) / h * 1000)
        res["isAlarm"] = alarm(rule["type"], rule["alarmType"], rule["alarmThreshold"], tmax, tmin, tavg)
        out[rule["name"]] = res
    window = given.get("manualWindow")
    if radiometric and window:
        # The manual gain: each end's gray through the law with the picture's
        # parameters, then the linear map of the 14-bit values, halves up.
        tp = given["thermal"]
        tau = math.exp(-tp["distance"] * (side["law"]["a0"] + side["law"]["a1"] * tp["humidity"] / 100.0))
        eps = tp["emissivity"]

        def to_gray(t):
            t = min(max(int(t * 10000) / 10000.0, law.lo), law.hi)
            u = tau * (eps * law.u(t) + (1 - eps) * law.u(tp["reflected"])) + (1 - tau) * law.u(tp["ambient"])
            return min(max(math.floor(u + 0.5), 0), 16383)

        lo, hi = to_gray(window[0]), to_gray(window[1])
        image = []
        for v in frame:
            v &= 0x3FFF
            image.append(128 if hi - lo < 1 else 0 if v <= lo else 255 if v >= hi
                         else ((v - lo) * 510 + (hi - lo)) // (2 * (hi - lo)))
        out["gain"] = {"lo": lo, "hi": hi, "sum": sum(image), "first": image[:16],
                       "histogram": [image.count(k) for k in range(256)]}
    with open(sys.argv[3], "w") as f:
        json.dump(out, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
