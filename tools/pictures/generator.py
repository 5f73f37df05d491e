"""Builds camera radiometric pictures and temperature-trailer pictures with
known content and a JSON manifest beside each, written from the file formats
alone (not from the C++ readers). JPEG data come from cjpeg, the voice remark
is a fixed clip; the output is deterministic."""
import base64
import json
import math
import os
import random
import struct
import subprocess
import sys

from .display import expected_display
from .formats import IDENTIFY, RESOLUTIONS, TRAILER_TAG, f32

# ---------------------------------------------------------------------------
# Radiometric law. Gray values 0..16383 span about -20..550 degrees C. The
# humidity enters the transmission as a fraction (the stored value / 100).

LAW_B = 1400.0
LAW_F = 1.0
T_LOW, T_HIGH = -20.0, 550.0
GRAY_LOW, GRAY_HIGH = 0, 16383
ATM_A0 = 0.001
ATM_A1 = 0.005


def _g(t):
    return 1.0 / (math.exp(LAW_B / (t + 273.15)) - LAW_F)


LAW_R = 16383.0 / (_g(T_HIGH) - _g(T_LOW))
LAW_O = -LAW_R * _g(T_LOW)


def radiance(t):
    return LAW_R / (math.exp(LAW_B / (t + 273.15)) - LAW_F) + LAW_O


def inverse_radiance(u):
    return LAW_B / math.log(LAW_R / (u - LAW_O) + LAW_F) - 273.15


def transmission(distance, humidity_percent):
    return math.exp(-distance * (ATM_A0 + ATM_A1 * humidity_percent / 100.0))


def temp_to_gray(t, p):
    """Gray of a scene temperature, the parameters taken as 32-bit floats as
    they are stored; rounded with halves up."""
    tau = transmission(f32(p["distance"]), f32(p["humidity"]))
    eps = f32(p["emissivity"])
    u = tau * (eps * radiance(t) + (1 - eps) * radiance(f32(p["reflected"]))) \
        + (1 - tau) * radiance(f32(p["ambient"]))
    return max(GRAY_LOW, min(GRAY_HIGH, int(math.floor(u + 0.5))))


def gray_to_temp(g, p):
    tau = transmission(f32(p["distance"]), f32(p["humidity"]))
    eps = f32(p["emissivity"])
    u = (g - (1 - tau) * radiance(f32(p["ambient"]))) / tau
    u = (u - (1 - eps) * radiance(f32(p["reflected"]))) / eps
    return inverse_radiance(u)


def law_description():
    return {
        "formula": "U(T)=R/(exp(B/(T+273.15))-F)+O; tau=exp(-d*(a0+a1*h)), h humidity as a fraction; "
                   "gray=tau*(eps*U(T)+(1-eps)*U(Trefl))+(1-tau)*U(Tamb)",
        "R": LAW_R, "B": LAW_B, "F": LAW_F, "O": LAW_O, "a0": ATM_A0, "a1": ATM_A1,
        "range": [T_LOW, T_HIGH], "gray_range": [GRAY_LOW, GRAY_HIGH],
    }


def calibration_record():
    """Our calibration record: magic, version 2, R, B, F, O, a0, a1 (f64),
    the calibrated gray range (i32) and temperature range (f32)."""
    return (b"OCAL" + struct.pack("<I", 2)
            + struct.pack("<6d", LAW_R, LAW_B, LAW_F, LAW_O, ATM_A0, ATM_A1)
            + struct.pack("<2i", GRAY_LOW, GRAY_HIGH)
            + struct.pack("<2f", T_LOW, T_HIGH))


def fail(msg):
    sys.stderr.write("make_pictures: " + msg + "\n")
    sys.exit(2)


def run(cmd, data=None):
    try:
        return subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        fail("%s failed: %s" % (cmd[0], getattr(e, "stderr", b"") or e))


# ---------------------------------------------------------------------------
# Scenes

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
    "gradient": "x"; a checkerboard of lo and hi cells with "checker": cell
    size), then the round spots, then single "pixels" [x, y, t]."""
    w, h = scene["width"], scene["height"]
    lo, hi = scene["background"]
    if scene.get("checker"):
        c = scene["checker"]
        t = hi if (x // c + y // c) % 2 else lo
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


def encode_jpeg(ppm, quality=85):
    jpeg = run(["cjpeg", "-quality", str(quality), "-optimize"], ppm)
    check_jpeg(jpeg)
    return jpeg


def check_jpeg(jpeg):
    if jpeg[:2] != b"\xff\xd8" or jpeg[-2:] != b"\xff\xd9":
        fail("JPEG without SOI/EOI")
    if jpeg.find(b"\xff\xd9") != len(jpeg) - 2:
        fail("JPEG with FF D9 before its own end")


# ---------------------------------------------------------------------------
# EXIF: a minimal TIFF with DateTimeOriginal, inserted as APP1 after SOI.

def exif_app1(stamp):
    value = stamp.encode("ascii") + b"\0"                  # 20 bytes
    # IFD0 at 8: one entry (ExifIFD pointer), next 0. Exif IFD at 26: one entry.
    ifd0 = struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, 26) + struct.pack("<I", 0)
    exif_ifd = struct.pack("<H", 1) + struct.pack("<HHII", 0x9003, 2, len(value), 44) + struct.pack("<I", 0)
    tiff = b"II*\0" + struct.pack("<I", 8) + ifd0 + exif_ifd + value
    assert len(b"II*\0") + 4 + len(ifd0) == 26 and 26 + len(exif_ifd) == 44
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def with_exif(jpeg, stamp):
    out = jpeg[:2] + exif_app1(stamp) + jpeg[2:]
    check_jpeg(out)
    return out


# ---------------------------------------------------------------------------
# Voice remark

# A quarter second of 440 Hz, mono 16 kHz at 24 kb/s, as ffmpeg's AAC encoder writes it
# in bit-exact mode (`-f lavfi -i sine=frequency=440:sample_rate=16000:duration=0.25
# -ac 1 -c:a aac -b:a 24k -fflags +bitexact -flags:a +bitexact -f adts`). Kept as text
# so that building the example pictures needs no audio encoder on the machine.
_AAC_440HZ = (
    "//FgQCA//AEeVS1VBE6Qg6JU8Xv5r66rUl1Um4kTnrlER7jgHdXcPdXZOxuLeNuLe4u8fWvXZ6nmmqd1tuHm7jXFs08Z"
    "dYwLQP5qADk8nA5Lj//v0FStVbF2dl3EtBs1xnttyrKcdiblicdYbFWZ64z1ZnqzHWG5WG5WGtRsc+xz62UqlKpSqUql"
    "KpSqUqlKpSqJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKJKlllll+5/Jvk35ret6llllll"
    "llllllllllllllllllllllllllllllllllllllllllllllllllliiiiiiiiiiiiiii7/8WBAJH/8APSe2stC412VMQud"
    "NmKjKarycan/+n/8fvxmpq4eWs9f/6P/z/ew41SPf//T/+79YJfFJnr/+t/6/voa1xWap26KCMG3fsB/t00kcbdGB+IU"
    "t32FPjG268nnnnkvPef0e73vOReirC5ZsHj53uLnlwWENjBq8Hiw6WVhglIyZUMCS0Up+f5TvcylPJ5p51PfT5fKfYf6"
    "fR75c2xAO2878ubmOigL17h8lSEcHFLw5xeAeefP3qOffns/fQuQcm5DhI+yl+5nsrnybr5smlJo0qTKSLImkQkGCQkG"
    "CQkqDWBIT9Ppsq+nP9PN6rLs3c/nz+afkU8Gt557c6Fujdz85tI+3A75BGgrU0pkqIGBgYkDEgb5sONkqFe8ffj/8WBA"
    "GT/8AOr1LSQoEUjHoRJoRE5//D6zn+mf6e7/Z761a5cuSJa19v6+blzkYd9uzsD+1IVK/VSISCiigYxRlT09T1FlZRm3"
    "mHKoGF26Jk1uBBpp1LV3A7yxZ1G9/cnkqrbbbGqmjhZZ9yGT4MM/voGT4bGf3hGT4zDP76A/8fAd99CH/j4C88If+HA1"
    "7wgeOYWe/uD5PgD32gfHwx3R7g/x8Vn9FCcW96KdK5ieBmKpgzLFwuRCDEXWAXSiACl20uFkgFSKg4D/8WBAHp/8AO41"
    "LRCUjojFoWDom+6rf/8Wf/nq5VLmyRESLqz9m+598jSTI/JBJvgIh4b5f+0tMGstG9BdURnHERfz8nuRJJg0ezHTkDhU"
    "FjYAUZ1JWAFQA9PwOHYbHOzNv2GpxtDr9pq7q1t6iXKZvzG4ESiG0ESni0IRPFoQtElsJiNgYlIWroxMwZelI1EhY3Ru"
    "zFq8l04GXkRGoGXjYGJ6IWrx3TgYOxI5JC1cDEzJHR3TlLGUiEzHjYH4qTX1dHROJC0tESkLSgdRJyR+gkagRezt1Fvt"
    "uXPmbW8rD91YoAEMGQAhlzdFI3RSOEGDgxjg//FgQBkf/AFINQhUWxQQraEhaQ/Gan7P3ZJtIkkiSJIkOO0AnXueULmr"
    "1NMS1NeqMhT671bpPSC1rbxP2V+PJ3cVwxhG/N22lsG705nA28UykmQUylDy+XrRzuZZ6Po9FzNUPImno53Ms69z0XM1"
    "uecyz0c7kU7W56LmVRzuZZ6OdkXM1uei5lUc7mWeiB6Lma3PRZZ6OdzLOuB6Lma3PIyz0c7mWdrc9FzNUPOZZ6OdkU9H"
    "0ei5mtz0WWejncyzr3PRczVDyOA="
)


def aac_clip():
    return base64.b64decode(_AAC_440HZ)

# ---------------------------------------------------------------------------
# Container pieces

TEMP_SLOT, DEVICE_SLOT, FUSION_SLOT, AUDIO_SLOT, TEXT_SLOT, CALIB_SLOT, BODY_SLOT, BIOS_SLOT, IDENT_SLOT = \
    0, 1, 2, 3, 4, 5, 7, 8, 9
RULE_TYPES = {"point": 0, "rectangle": 1, "line": 2, "ellipse": 3, "polygon": 4, "circle": 5}
GROUP_OF_TYPE = {0: 0, 2: 1, 1: 2, 4: 2, 3: 3, 5: 3}



def resolution_index(w, h):
    for k, v in RESOLUTIONS.items():
        if v == (w, h):
            return k
    return 0


def sub_block(magic, data, version):
    return magic + struct.pack("<II", len(data), version) + b"\0" * 16 + data


def param_block(p, int_fields=()):
    """64-byte parameter block; int_fields name the fields stored as integers."""
    def val(name, key):
        if name in int_fields:
            return struct.pack("<I" if name == "distance" else "<i", int(p[key]))
        return struct.pack("<f", p[key])
    b = bytearray(64)
    b[3] = p["range_code"]
    b[4] = p["byte4"]
    b[9] = p["byte9"]
    b[12:16] = struct.pack("<f", p["emissivity"])
    b[16:20] = val("enviro", "ambient")
    b[20:24] = val("humidity", "humidity")
    b[24:28] = val("correct", "correct")
    b[32:36] = struct.pack("<f", p["reflected"])
    b[36:40] = val("distance", "distance")
    b[41], b[45], b[49] = p["labels"]
    b[52] = p["highlight"]
    b[56:60] = val("color", "color_high")
    b[60:64] = val("color", "color_low")
    return bytes(b)


def rule_record(rule, number):
    name = rule["name_bytes"] if "name_bytes" in rule else rule["name"].encode("latin-1")
    pts = list(rule["points"]) + [(0, 0)] * (10 - len(rule["points"]))
    b = struct.pack("<BBBB", number, rule.get("enable", 1), RULE_TYPES[rule["type"]], 0)
    b += name[:32].ljust(32, b"\0")
    b += struct.pack("<fffI", rule["emissivity"], rule["distance"], rule["reflected"], rule["point_count"])
    for x, y in pts[:10]:
        b += struct.pack("<HH", x, y)
    assert len(b) == 92
    return b


def standard_rules(count_polygon=5):
    def r(kind, name, points, count=0, **kw):
        d = {"type": kind, "name": name, "points": points, "point_count": count,
             "emissivity": f32(0.95), "distance": f32(1.5), "reflected": f32(21.5)}
        d.update(kw)
        return d
    poly = [(100, 100), (500, 100), (500, 300), (300, 200), (100, 300), (120, 500), (200, 520),
            (260, 600), (150, 700), (90, 400)][:count_polygon]
    return [
        r("point", "P1", [(400, 300)]),
        r("point", "P2", [(1000, 1000)]),
        r("line", "L1", [(100, 200), (800, 700)]),
        r("rectangle", "R1", [(200, 200), (600, 200), (600, 500), (200, 500)]),
        r("polygon", "Po1", poly, len(poly)),
        r("ellipse", "Ep1", [(500, 500), (200, 0), (0, 100)]),
        r("circle", "Cr1", [(300, 700), (100, 0), (0, 133)]),
    ]


def grouped(rules):
    groups = [[], [], [], []]
    for rule in rules:
        groups[GROUP_OF_TYPE[RULE_TYPES[rule["type"]]]].append(rule)
    # Rectangles before polygons, ellipses before circles.
    groups[2].sort(key=lambda r: RULE_TYPES[r["type"]] == 4)
    groups[3].sort(key=lambda r: RULE_TYPES[r["type"]] == 5)
    return groups


def zipt_current(p, rules, version):
    groups = grouped(rules)
    data = bytearray(param_block(p))
    offset = 196
    offsets = []
    for g in groups:
        offsets.append(offset)
        offset += 92 * len(g)
    data += struct.pack("<4I", *[len(g) for g in groups]) + struct.pack("<4I", *offsets)
    data += struct.pack("<Iff", p["agc_mode"], p["agc_high"], p["agc_low"]) + struct.pack("<I", p["palette"])
    data += struct.pack("<ff", p["range_high"], p["range_low"]) + b"\0" * 48
    for g in groups:
        for i, rule in enumerate(g):
            data += rule_record(rule, i + 1)
    return sub_block(b"ZIPT", bytes(data), version)


OLD_INT_FIELDS = {
    0x10003: ("humidity",),
    0x10001: ("humidity",),
    0x10000: ("enviro", "humidity", "correct", "color", "agc"),
    0: ("enviro", "humidity", "correct", "color", "agc", "distance"),
}


def zipt_old(p, small_rules, version):
    ints = OLD_INT_FIELDS[version]
    data = bytearray(param_block(p, ints))
    counts = [0, 0, 0, 0]
    for rule in small_rules:
        if rule.get("enable", 1) == 1:
            counts[GROUP_OF_TYPE[RULE_TYPES[rule["type"]]]] += 1
    data += bytes(counts)
    records = [rule_record(r, i + 1) for i, r in enumerate(small_rules)]
    records += [b"\0" * 92] * (21 - len(records))
    data += b"".join(records)
    if "agc" in ints:
        data += struct.pack("<Iii", p["agc_mode"], int(p["agc_high"]), int(p["agc_low"]))
    else:
        data += struct.pack("<Iff", p["agc_mode"], p["agc_high"], p["agc_low"])
    data += struct.pack("<I", p["palette"])
    if version == 0x10003:
        data += struct.pack("<ff", p["range_high"], p["range_low"]) + b"\0" * 48
    return sub_block(b"ZIPT", bytes(data), version)


def zmid(model, serial, version=0):
    return sub_block(b"ZMID", model.encode().ljust(64, b"\0")[:64] + serial.encode().ljust(60, b"\0")[:60], version)


def matching_unit_scale():
    """The matching scale at which the thermal field spans the whole visible
    picture, read from the matching layer's header so that both sides keep
    one definition."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "matchora",
                          "Matchora.h")
    with open(header) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "#define" and parts[1] == "MATCHORA_UNIT_SCALE":
                return int(parts[2].rstrip("uU"))
    raise RuntimeError("MATCHORA_UNIT_SCALE not found in " + header)


def zpoc(vis, thm, version, indexes=None):
    """Matching block. The six matching parameters as the matching layer reads
    them (32-bit at 0, 8, 12, 16, 20, 24): horizontal and vertical scale, where
    the unit scale makes the thermal field span the whole visible picture;
    horizontal and vertical offset of the thermal field's centre in visible
    pixels; and two carried words (the visible picture's centre). Display mode
    at 236, picture-in-picture rectangle {x, y, width, height} at 240."""
    b = bytearray(376)
    vw, vh = vis
    tw, th = thm
    unit = matching_unit_scale()
    struct.pack_into("<i", b, 0, unit)
    struct.pack_into("<i", b, 4, vh)
    struct.pack_into("<5i", b, 8, unit, 0, 0, vw // 2, vh // 2)
    struct.pack_into("<i", b, 28, vw)
    if indexes is None:
        indexes = (resolution_index(vw, vh), resolution_index(tw, th))
    struct.pack_into("<II", b, 188, *indexes)
    for i in range(196, 356):
        b[i] = (i * 7) & 0xFF
    struct.pack_into("<i", b, 236, 1)
    struct.pack_into("<4i", b, 240, tw // 4, th // 4, tw // 2, th // 2)
    return sub_block(b"ZPOC", bytes(b), version), bytes(b)


def remark(magic, info0, payload, version=0):
    return sub_block(magic, bytes([info0]) + b"\0" * 15 + payload, version)


def body_block(version=0):
    return sub_block(b"ZIPB", b"".join(struct.pack("<I", 1000 + i) for i in range(22)), version)


def bios_block(version=0):
    return sub_block(b"ZMIB", b"BIOS 2.4.1 build 2026-01-01".ljust(512, b"\0"), version)


def raw_block(grays, w, h):
    data = bytearray()
    for row in grays:
        for g in row:
            data += struct.pack("<H", g)
    # The two rows behind the picture hold a fixed, recognisable pattern.
    for x in range(w):
        data += struct.pack("<H", (x * 37) & 0x3FFF)
    for x in range(w):
        data += struct.pack("<H", 0x2AAA ^ x)
    header = struct.pack("<BBBB4xIIIIIIIf", 40, 16, 14, 183, w, h, len(data), 0, len(data), 0, 100, 0.0)
    return b"ZDRI" + header + bytes(data)


def assemble(jpegs, raw, blocks):
    """blocks: list of (slot, type, bytes) in file order."""
    out = bytearray()
    for j in jpegs:
        out += j
    out += raw
    slots = [(0, 0, 0)] * 10
    offset = 132
    body = bytearray()
    for slot, typ, blk in blocks:
        slots[slot] = (typ, len(blk), offset)
        offset += len(blk)
        body += blk
    total = 132 + sum(s[1] for s in slots)
    dirh = b"ZIDR" + bytes([0, 33, 0, 0]) + struct.pack("<I", total)
    for typ, ln, off in slots:
        dirh += struct.pack("<B3xII", typ, ln, off)
    assert len(dirh) == 132
    start = len(out)
    out += dirh + body
    return bytes(out), start


def check_container(data, dir_start, blocks):
    total = struct.unpack_from("<I", data, dir_start + 8)[0]
    lens = [struct.unpack_from("<I", data, dir_start + 12 + 12 * i + 4)[0] for i in range(10)]
    if total != 132 + sum(lens):
        fail("total_len %d is not 132 + slot lengths" % total)
    if blocks and blocks[-1][2][:4] == b"ZMIP" and data[-44:-40] != b"ZMIP":
        fail("ZMIP not last")


# ---------------------------------------------------------------------------
# Radiometric pictures

def default_params():
    return {"range_code": 2, "byte4": 7, "byte9": 3, "emissivity": f32(0.95), "ambient": 23.0, "humidity": 45.0,
            "correct": 0.0, "reflected": 22.0, "distance": 2.0, "labels": (1, 0, 1), "highlight": 0,
            "color_high": 120.0, "color_low": 10.0, "agc_mode": 1, "agc_high": 0.0, "agc_low": 0.0,
            "palette": 4, "range_high": 550.0, "range_low": -20.0}


def build_radiometric(spec, calibration_file=None):
    """Builds a container from a variant description; returns (bytes, manifest)."""
    w, h = spec.get("size", (160, 120))
    vis_size = spec.get("visible_size", (320, 240))
    p = default_params()
    p.update(spec.get("params", {}))
    scene = spec.get("scene") or make_scene(w, h, spec.get("seed", 1))
    temps = temperature_matrix(scene)
    grays = [[temp_to_gray(t, p) for t in row] for row in temps]
    thermal = encode_jpeg(palette_ppm(grays, w, h))
    if spec.get("exif"):
        thermal = with_exif(thermal, spec["exif"])
    jpegs = [thermal]
    visible = None
    if spec.get("visible", True):
        visible = encode_jpeg(visible_ppm(scene, *vis_size), spec.get("visible_quality", 85))
        jpegs.append(visible)
    raw = raw_block(grays, w, h)

    version = spec.get("zipt", 0x8002)
    rules = spec.get("rules", standard_rules())
    blocks = []
    if version & 0x8000 or version == 5:
        blocks.append((TEMP_SLOT, 2, zipt_current(p, rules, version)))
    else:
        blocks.append((TEMP_SLOT, 2, zipt_old(p, rules, version)))
    blocks.append((DEVICE_SLOT, 4, zmid(spec.get("model", "OR-T160"), spec.get("serial", "SN160-0001"),
                                         spec.get("zmid_version", 0))))
    fusion_version = spec.get("zpoc", 0x10000)
    fusion_block, fusion = zpoc(vis_size, (w, h), fusion_version, spec.get("zpoc_indexes"))
    blocks.append((FUSION_SLOT, 3, fusion_block))
    text = spec.get("text")
    if text is not None:
        blocks.append((TEXT_SLOT, 6, remark(b"IRET", 1, text)))
    audio = spec.get("audio")
    if audio is True:
        audio = aac_clip()
    if audio is not None:
        blocks.append((AUDIO_SLOT, 5, remark(b"IRUA", 2, audio)))
    calib = None
    if spec.get("calibration"):
        if calibration_file:
            with open(calibration_file, "rb") as f:
                calib = f.read()
        else:
            calib = calibration_record()
        if isinstance(spec["calibration"], bytes):
            calib = spec["calibration"]
        blocks.append((CALIB_SLOT, 7, sub_block(b"ZIAC", calib, 0)))
    if spec.get("body"):
        blocks.append((BODY_SLOT, 8, body_block(spec.get("body_version", 0))))
    if spec.get("bios"):
        blocks.append((BIOS_SLOT, 9, bios_block(spec.get("bios_version", 0))))
    tag = spec.get("identify", IDENTIFY)
    blocks.append((IDENT_SLOT, 10, sub_block(b"ZMIP", tag, 0)))
    data, dir_start = assemble(jpegs, raw, blocks)
    check_container(data, dir_start, blocks)

    # Where the pieces lie, for the manifest.
    pos = len(thermal) + (len(visible) if visible else 0)
    offsets = {}
    off = dir_start + 132
    for slot, typ, blk in blocks:
        offsets[blk[:4].decode("latin-1")] = [off, len(blk)]
        off += len(blk)

    expect_rules = expected_rules(rules, version, p)
    range_read = version in (0x8002, 0x10003)
    res = struct.unpack_from("<II", fusion, 188)
    if fusion_version == 0:
        res = (27, 12)
    elif res == (0, 0):
        res = (17, 16)
    int_fields = () if version & 0x8000 else OLD_INT_FIELDS.get(version, ())

    def conv(name, key):
        v = p[key]
        return float(int(v)) if name in int_fields else f32(v)

    manifest = {
        "kind": "radiometric",
        "code": 0,
        "law": law_description(),
        "scene": scene,
        "spots": [dict(s, gray=temp_to_gray(s["temperature"], p)) for s in scene["spots"]],
        "thermal": [0, len(thermal)],
        "visible": [len(thermal), len(visible)] if visible else None,
        "raw": {"offset": pos + 44, "length": w * (h + 2) * 2, "w": w, "h": h},
        "blocks": offsets,
        "present": present_flags(spec, text, audio, calib),
        "params": {
            "range_code": p["range_code"], "byte4": p["byte4"], "byte9": p["byte9"],
            "emissivity": f32(p["emissivity"]), "ambient": conv("enviro", "ambient"),
            "humidity": conv("humidity", "humidity"), "correct": conv("correct", "correct"),
            "reflected": f32(p["reflected"]), "distance": conv("distance", "distance"),
            "labels": list(p["labels"]), "highlight": p["highlight"],
            "color_high": conv("color", "color_high"), "color_low": conv("color", "color_low"),
            "agc_mode": p["agc_mode"], "agc_high": conv("agc", "agc_high"), "agc_low": conv("agc", "agc_low"),
            "palette": p["palette"],
            "range_high": f32(p["range_high"]) if range_read else 0.0,
            "range_low": f32(p["range_low"]) if range_read else 0.0,
        },
        "rules": expect_rules,
        "device": {"model": spec.get("model", "OR-T160"), "serial": spec.get("serial", "SN160-0001")},
        "resolution": list(res),
        "text": text.decode("latin-1") if text is not None else None,
        "audio_length": len(audio) if audio is not None else 0,
        "calibration_length": len(calib) if calib is not None else 0,
        "identify": tag.decode("latin-1"),
        "roundtrip": version == 0x8002 and fusion_version == 0x10000 and res != (17, 16)
                     and not spec.get("bios") and tag == IDENTIFY,
        "zipt_version": version,
        "zpoc_version": fusion_version,
    }
    return data, manifest


def present_flags(spec, text, audio, calib):
    return {"visible": bool(spec.get("visible", True)), "text": text is not None, "audio": audio is not None,
            "calibration": calib is not None, "body": bool(spec.get("body")), "bios": bool(spec.get("bios")),
            "fusion": True, "identify": True}


def expected_rules(rules, version, p):
    """The four groups a reader must give back."""
    if version & 0x8000:
        groups = grouped(rules)
    else:
        groups = [[], [], [], []]
        for rule in rules:
            if rule.get("enable", 1) != 1:
                continue
            groups[GROUP_OF_TYPE[RULE_TYPES[rule["type"]]]].append(rule)
    out = []
    for g in groups:
        lst = []
        for rule in g:
            lst.append({"type": RULE_TYPES[rule["type"]], "name": rule["name"],
                        "emissivity": f32(rule["emissivity"]),
                        "distance": float(int(p["distance"])) if version == 0 else f32(rule["distance"]),
                        "reflected": f32(rule["reflected"]), "point_count": rule["point_count"],
                        "points": [list(pt) for pt in rule["points"]]})
        out.append(lst)
    return out


# ---------------------------------------------------------------------------
# Temperature-trailer pictures

def build_trailer(spec):
    w, h = spec.get("size", (64, 48))
    scene = spec.get("scene") or make_scene(max(w, 1), max(h, 1), spec.get("seed", 11))
    temps = temperature_matrix(scene)
    jpeg = encode_jpeg(palette_ppm(temps, scene["width"], scene["height"]))
    mw, mh = spec.get("matrix_size", (w, h))
    stamp = spec.get("stamp", "20260314093015")
    info = struct.pack("<HHH", 0x0102, mw, mh) + stamp.encode("ascii")
    matrix = b"".join(struct.pack("<f", temps[y][x]) for y in range(mh) for x in range(mw)) if mw and mh else b""
    extra = spec.get("extra", b"")
    param = bytearray(138)
    struct.pack_into("<ff", param, 0, 0.95, 24.5)
    param[8] = 5
    struct.pack_into("<I", param, 9, 3)
    param[13] = 55
    struct.pack_into("<f", param, 14, 21.0)
    param[18:50] = spec.get("model", "OR-H64").encode().ljust(32, b"\0")
    param[50:82] = spec.get("serial", "HSN-0042").encode().ljust(32, b"\0")
    param[82:114] = spec.get("serial", "HSN-0042").encode().ljust(32, b"\0")
    struct.pack_into("<I", param, 134, len(extra))
    further = spec.get("further", b"")
    length = spec.get("jpeg_length", len(jpeg))
    data = jpeg + info + matrix + bytes(param) + extra + further + struct.pack("<I", length) + TRAILER_TAG
    manifest = {
        "kind": "trailer", "code": 2, "read": True, "jpeg_length": length, "width": mw, "height": mh,
        "shoot_time": "%s-%s-%s %s:%s:%s" % (stamp[0:4], stamp[4:6], stamp[6:8], stamp[8:10], stamp[10:12],
                                               stamp[12:14]),
        "extra_length": len(extra), "serial": spec.get("serial", "HSN-0042"), "scene": scene,
        "spots": [dict(s) for s in scene["spots"]],
        "matrix_sample": [[x, y, f32(temps[y][x])] for (x, y) in ((0, 0), (mw - 1, mh - 1), (mw // 2, mh // 3))]
        if mw and mh else [],
    }
    return data, manifest


# ---------------------------------------------------------------------------
# The fixture set

def valid_variants():
    ff_voice = b"\x00\x11\xff\xd8\x22\x33\xff\xd9\x44" * 4
    v = {
        "full": {"text": b"Bearing 3 runs hot.", "audio": True, "calibration": True, "body": True},
        "no_visible": {"visible": False, "text": b"no visible picture"},
        "no_rules": {"rules": []},
        "bios": {"bios": True, "body": True},
        "polygon_10": {"rules": standard_rules(10)},
        "zipt_8000": {"zipt": 0x8000},
        "zipt_10003": {"zipt": 0x10003, "rules": old_rules()},
        "zipt_10001": {"zipt": 0x10001, "rules": old_rules()},
        "zipt_10000": {"zipt": 0x10000, "rules": old_rules(), "params": {"ambient": 24, "humidity": 40,
                                                                          "color_high": 90, "color_low": 5,
                                                                          "agc_high": 80, "agc_low": 12}},
        "zipt_0": {"zipt": 0, "rules": old_rules(), "params": {"ambient": 21, "humidity": 50, "distance": 3,
                                                                "agc_high": 70, "agc_low": 10}},
        "zpoc_0": {"zpoc": 0},
        "zpoc_zero_indexes": {"zpoc_indexes": (0, 0)},
        "exif": {"exif": "2026:03:14 09:30:15"},
        "no_visible_ffd8_in_voice": {"visible": False, "audio": ff_voice, "calibration": b"\xff\xd8\x01\x02"},
        "name_no_zero": {"rules": [dict(standard_rules()[0], name="P" * 32, name_bytes=b"N" * 32)]},
        # Two points and a polygon whose points run in no sorted order.
        "two_points_polygon": {"rules": [standard_rules()[i] for i in (0, 1, 4)],
                               "params": {"humidity": 60.0, "distance": 5.0}},
        # A correction temperature, which the analysis never edits but a save
        # must carry.
        "corrected": {"params": {"correct": 1.5}},
    }
    return v


def old_rules():
    rules = standard_rules()
    rules = [dict(r, distance=f32(1.25)) for r in rules]
    rules.append(dict(standard_rules()[0], name="Px", enable=0))
    rules.append(dict(standard_rules()[2], name="Lx", enable=2))
    return rules


def patch(data, off, payload):
    return data[:off] + payload + data[off + len(payload):]


def broken_variants(base, man):
    """Derived from the 'full' fixture: (name, bytes, code, present)."""
    dir_start = man["raw"]["offset"] + man["raw"]["length"]
    blocks = man["blocks"]
    slot = lambda i: dir_start + 12 + 12 * i
    out = []
    thermal_end = man["thermal"][1]
    out.append(("thermal_only", base[:thermal_end], 64, None))
    vis_start, vis_len = man["visible"]
    cut_eoi = base[:vis_start + vis_len - 2] + b"\x00\x00" + base[vis_start + vis_len:]
    out.append(("visible_without_eoi", cut_eoi, 64, None))
    out.append(("wrong_zdri", patch(base, man["raw"]["offset"] - 44, b"ZDRX"), 64, None))
    out.append(("wrong_zidr", patch(base, dir_start, b"ZIDX"), 64, None))
    out.append(("slot0_empty", patch(base, slot(0), b"\0" * 12), 80, None))
    out.append(("slot0_wrong_type", patch(base, slot(0), b"\x03"), 80, None))
    out.append(("slot0_wrong_magic", patch(base, blocks["ZIPT"][0], b"ZIPX"), 80, None))
    out.append(("zmid_missing", patch(base, slot(1), b"\0" * 12), 81, None))
    out.append(("zmid_version", patch(base, blocks["ZMID"][0] + 8, struct.pack("<I", 1)), 81, None))
    out.append(("zmid_short", patch(base, slot(1) + 4, struct.pack("<I", 151)), 81, None))
    out.append(("zipb_version", patch(base, blocks["ZIPB"][0] + 8, struct.pack("<I", 2)), 81, None))
    out.append(("zipt_version_5", patch(base, blocks["ZIPT"][0] + 8, struct.pack("<I", 5)), 81, None))
    zipt = blocks["ZIPT"][0] + 28
    out.append(("group_count_256", patch(base, zipt + 64, struct.pack("<I", 256)), 80, None))
    out.append(("rule_offset_past_end", patch(base, zipt + 92, struct.pack("<I", 0x7FFFFFF0)), 80, None))
    out.append(("slot_extent_past_end", patch(base, slot(0) + 4, struct.pack("<I", 0x7FFFFFF0)), 80, None))
    out.append(("zipt_short", patch(base, slot(0) + 4, struct.pack("<I", 195)), 80, None))
    # The polygon is the second record of the area group.
    area = struct.unpack_from("<I", base, zipt + 88)[0]
    poly = blocks["ZIPT"][0] + area + 92
    out.append(("polygon_11_points", patch(base, poly + 48, struct.pack("<I", 11)), 80, None))
    full_present = dict(man["present"])
    for name, s in (("text_slot_short", 4), ("voice_slot_short", 3)):
        present = dict(full_present)
        present["text" if s == 4 else "audio"] = False
        out.append((name, patch(base, slot(s) + 4, struct.pack("<I", 40)), 0, present))
    present = dict(full_present, calibration=False)
    out.append(("calibration_past_end", patch(base, slot(5) + 4, struct.pack("<I", 0x7FFFFFF0)), 0, present))
    present = dict(full_present, fusion=False)
    out.append(("zpoc_wrong_magic", patch(base, blocks["ZPOC"][0], b"ZPOX"), 0, present))
    out.append(("zpoc_version_2", patch(base, blocks["ZPOC"][0] + 8, struct.pack("<I", 2)), 0, present))
    out.append(("zpoc_short", patch(base, slot(2) + 4, struct.pack("<I", 403)), 0, present))
    present = dict(full_present, text=False)
    out.append(("text_version_1", patch(base, blocks["IRET"][0] + 8, struct.pack("<I", 1)), 0, present))
    # The rules of the current layout are far shorter than an older layout needs.
    out.append(("zipt_older_layout_too_short", patch(base, blocks["ZIPT"][0] + 8, struct.pack("<I", 0x10003)), 80,
                None))
    present = dict(full_present, identify=False)
    out.append(("zmip_wrong_type", patch(base, slot(9), b"\x02"), 0, present))
    # A cut at every block boundary.
    bounds = [("thermal", thermal_end, 64), ("visible", vis_start + vis_len, 64),
              ("raw", dir_start, 64), ("directory", dir_start + 132, 80)]
    order = sorted(blocks.items(), key=lambda kv: kv[1][0])
    names = {"ZIPT": None, "ZMID": None, "ZPOC": "fusion", "IRET": "text", "IRUA": "audio", "ZIAC": "calibration",
             "ZIPB": "body", "ZMIP": "identify"}
    zipt_end = sum(blocks["ZIPT"])
    zmid_end = sum(blocks["ZMID"])
    for magic, (off, ln) in order:
        cut = off + ln
        code = 80 if cut < zipt_end else (81 if cut < zmid_end else 0)
        bounds.append((magic, cut, code))
    for label, cut, code in bounds:
        if cut >= len(base):
            continue
        present = None
        if code == 0:
            present = dict(full_present)
            for magic, (off, ln) in order:
                if names[magic] and off + ln > cut:
                    present[names[magic]] = False
        out.append(("cut_after_" + label, base[:cut], code, present))
    return out


def trailer_variants():
    return {
        "trailer_extra": {"extra": b"Remark: transformer T2 checked.\0"},
        "trailer_no_extra": {},
        "trailer_width0": {"matrix_size": (0, 48)},
        "trailer_further_bytes": {"extra": b"x" * 10, "further": b"\0\1\2\3 padding before L"},
        # A manufacturer that fills its 32 bytes, with no NUL behind it.
        "trailer_full_manufacturer": {"model": "ORH-FULL-MANUFACTURER-NAME-32CHR"},
    }


def trailer_broken(base, man):
    w, h = man["width"], man["height"]
    matrix_end = man["jpeg_length"] + 20 + w * h * 4
    tail = base[-20:]
    out = [
        ("trailer_cut_matrix", base[:man["jpeg_length"] + 20 + 100] + tail),
        ("trailer_cut_params", base[:matrix_end + 60] + tail),
        ("trailer_cut_extra", base[:matrix_end + 138 + 5] + tail),
        ("trailer_huge_header", base[:man["jpeg_length"]] + struct.pack("<HHH", 1, 65535, 65535)
         + base[man["jpeg_length"] + 6:man["jpeg_length"] + 200] + tail),
        ("trailer_wrong_length", base[:-20] + struct.pack("<I", len(base)) + TRAILER_TAG),
        # Eight bytes in front of the JPEG: L still finds the information, the
        # picture no longer decodes.
        ("trailer_length_mismatch", b"\0" * 8 + base[:-20] + struct.pack("<I", man["jpeg_length"] + 8) + TRAILER_TAG),
        ("trailer_tiny", TRAILER_TAG[:15]),
    ]
    return out


def write_fixture(outdir, name, data, manifest):
    with open(os.path.join(outdir, name + ".jpg"), "wb") as f:
        f.write(data)
    manifest = dict(manifest, name=name, file=name + ".jpg", size=len(data))
    with open(os.path.join(outdir, name + ".json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


def make_fixtures(outdir, calibration_file=None):
    os.makedirs(outdir, exist_ok=True)
    names = []
    full = None
    for name, spec in valid_variants().items():
        data, man = build_radiometric(spec, calibration_file if name == "full" else None)
        write_fixture(outdir, name, data, man)
        names.append(name)
        if name == "full":
            full = (data, man)
        if name == "bios":
            write_fixture(outdir, "zmib_version", patch(data, man["blocks"]["ZMIB"][0] + 8, struct.pack("<I", 1)),
                          {"kind": "radiometric", "code": 81, "broken": True})
            names.append("zmib_version")
    for name, data, code, present in broken_variants(*full):
        man = {"kind": "radiometric", "code": code, "broken": True}
        if present is not None:
            man["present"] = present
        write_fixture(outdir, name, data, man)
        names.append(name)
    trailer_base = None
    for name, spec in trailer_variants().items():
        data, man = build_trailer(spec)
        write_fixture(outdir, name, data, man)
        names.append(name)
        if name == "trailer_extra":
            trailer_base = (data, man)
    for name, data in trailer_broken(*trailer_base):
        mismatch = name == "trailer_length_mismatch"
        man = {"kind": "trailer", "read": mismatch, "broken": True}
        if mismatch:
            man.update(jpeg_length=trailer_base[1]["jpeg_length"] + 8, width=trailer_base[1]["width"],
                       height=trailer_base[1]["height"], shoot_time=trailer_base[1]["shoot_time"],
                       extra_length=trailer_base[1]["extra_length"], image_null=True)
        write_fixture(outdir, name, data, man)
        names.append(name)
    plain = encode_jpeg(palette_ppm(temperature_matrix(make_scene(40, 30, 5)), 40, 30))
    write_fixture(outdir, "plain", plain, {"kind": "plain", "code": 64})
    names.append("plain")
    tagged = plain + b"RADIOMETRICIMAGE"
    write_fixture(outdir, "plain_with_tag", tagged, {"kind": "tagged", "code": 64})
    names.append("plain_with_tag")
    with open(os.path.join(outdir, "index.json"), "w") as f:
        json.dump(sorted(names), f, indent=1)


# ---------------------------------------------------------------------------
# Example pictures of the program folder

def make_examples(outdir):
    os.makedirs(outdir, exist_ok=True)
    rows = []
    spec = {"size": (160, 120), "visible_size": (640, 480), "exif": "2025:11:02 14:21:07",
            "text": b"Switchgear cabinet 4, left fuse row.", "audio": True, "calibration": True,
            "model": "OR-T160", "serial": "SN160-EX01"}
    data, man = build_radiometric(spec)
    with open(os.path.join(outdir, "RadiometricExample.jpg"), "wb") as f:
        f.write(data)
    rows.append({"name": "RadiometricExample.jpg", "type": 3, "width": 160, "height": 120,
                 "serial": "SN160-EX01", "shoot_time": "2025-11-02 14:21:07"})
    data, man = build_trailer({"size": (64, 48), "extra": b"Pump housing, bearing side.\0",
                               "stamp": "20250917081230", "serial": "HSN-EX02"})
    with open(os.path.join(outdir, "TrailerExample.jpg"), "wb") as f:
        f.write(data)
    rows.append({"name": "TrailerExample.jpg", "type": 2, "width": 64, "height": 48, "serial": "HSN-EX02",
                 "shoot_time": "2025-09-17 08:12:30"})
    scene = make_scene(320, 240, 21)
    photo = with_exif(encode_jpeg(visible_ppm(scene, 320, 240)), "2025:06:30 17:45:00")
    with open(os.path.join(outdir, "PhotoExample.jpg"), "wb") as f:
        f.write(photo)
    rows.append({"name": "PhotoExample.jpg", "type": 4, "width": 320, "height": 240, "serial": "",
                 "shoot_time": "2025-06-30 17:45:00"})
    with open(os.path.join(outdir, "examples.json"), "w") as f:
        json.dump(rows, f, indent=1)


def adapter_variants():
    """Pictures the adapter's tests need beyond the container fixture set."""
    return {
        "adapter_upsample": {"size": (32, 24), "visible_size": (64, 48), "zpoc": 0},
        "adapter_downsample": {"size": (320, 240), "visible_size": (320, 240), "zpoc_indexes": (6, 7),
                               "text": b"Down", "seed": 3},
        "adapter_unknown_index": {"size": (40, 30), "visible_size": (64, 48), "zpoc_indexes": (6, 99)},
        "adapter_no_visible": {"size": (40, 30), "visible": False},
        "adapter_plain_remarks": {"size": (40, 30), "visible_size": (64, 48), "zpoc_indexes": (6, 7),
                                  "exif": "2024:07:01 10:20:30",
                                  "text": b"Cable tray 2.", "audio": True, "calibration": True,
                                  "serial": "SN-ADAPT-7"},
        "adapter_no_remarks": {"size": (40, 30), "visible_size": (64, 48), "zpoc_indexes": (6, 7),
                               "serial": "SN-QUIET"},
        "adapter_own_identify": {"size": (40, 30), "visible_size": (64, 48), "zpoc_indexes": (6, 7),
                                 "identify": b"OWNIDENTIFYTAG16", "body": True, "bios": True, "audio": True},
    }


def png_bytes(w, h):
    import zlib
    rows = b"".join(b"\0" + bytes((x * 9 + y * 3) & 0xFF for x in range(w * 3)) for y in range(h))

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def make_adapter_fixtures(outdir):
    os.makedirs(outdir, exist_ok=True)
    names = []
    built = {}
    for name, spec in adapter_variants().items():
        data, man = build_radiometric(spec)
        W, H, samples = expected_display(data)
        man = dict(man, display={"width": W, "height": H, "samples": samples})
        write_fixture(outdir, name, data, man)
        built[name] = (data, man)
        names.append(name)
    data, man = built["adapter_plain_remarks"]
    # The raw header claims more rows than its data hold.
    header = man["raw"]["offset"] - 40
    big = patch(data, header + 12, struct.pack("<I", man["raw"]["h"] + 50))
    write_fixture(outdir, "adapter_raw_too_small", big, {"kind": "radiometric", "broken": True})
    # A broken parameter block; the thermal JPEG's EXIF time remains.
    zipt = man["blocks"]["ZIPT"][0]
    write_fixture(outdir, "adapter_broken_zipt", patch(data, zipt, b"ZIPX"), {"kind": "radiometric", "broken": True})
    plain = encode_jpeg(palette_ppm(temperature_matrix(make_scene(40, 30, 5)), 40, 30))
    write_fixture(outdir, "adapter_plain_exif", with_exif(plain, "2023:02:03 04:05:06"), {"kind": "plain"})
    with open(os.path.join(outdir, "adapter_picture.png"), "wb") as f:
        f.write(png_bytes(12, 7))
    with open(os.path.join(outdir, "adapter_text.txt"), "wb") as f:
        f.write(b"not a picture\n")
    open(os.path.join(outdir, "adapter_empty.jpg"), "wb").close()
    names += ["adapter_raw_too_small", "adapter_broken_zipt", "adapter_plain_exif"]
    with open(os.path.join(outdir, "adapter_index.json"), "w") as f:
        json.dump(sorted(names), f, indent=1)


def make_bench_picture(outdir):
    """640 x 480 raw, a 1920 x 1080 visible JPEG at quality 90, remarks and rules."""
    os.makedirs(outdir, exist_ok=True)
    data, man = build_radiometric({"size": (640, 480), "visible_size": (1920, 1080), "visible_quality": 90,
                                   "text": b"Main switchboard, phase L2 warm.", "audio": True,
                                   "calibration": True, "exif": "2025:04:05 06:07:08"})
    write_fixture(outdir, "bench_picture", data, man)


def make_dated_pictures(outdir, stamps, prefix="IR_"):
    """Small radiometric pictures, one per EXIF shoot time ("YYYY:MM:DD hh:mm:ss"),
    named prefix + number + ".jpg", with a manifest "dated.json"."""
    os.makedirs(outdir, exist_ok=True)
    rows = []
    for number, stamp in enumerate(stamps, start=1):
        name = "%s%d.jpg" % (prefix, number)
        data, _ = build_radiometric({"size": (32, 24), "visible_size": (64, 48), "exif": stamp,
                                     "seed": number, "serial": "SN-DATED"})
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        rows.append({"name": name, "type": 3, "shoot_time": stamp.replace(":", "-", 2)})
    with open(os.path.join(outdir, "dated.json"), "w") as f:
        json.dump(rows, f, indent=1)


# ---------------------------------------------------------------------------
# Pictures of the analysis work area

def make_workarea_fixtures(outdir):
    """A trailer picture 383 wide, whose RGB rows (3 x 383 bytes) are not a
    multiple of four."""
    os.makedirs(outdir, exist_ok=True)
    scene = {"width": 383, "height": 100, "background": [18.0, 32.0],
             "spots": [{"x": 300, "y": 400, "radius": 60, "temperature": 85.0}]}
    data, man = build_trailer({"size": (383, 100), "scene": scene})
    write_fixture(outdir, "trailer_383", data, man)
