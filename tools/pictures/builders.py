"""One picture from a variant description, radiometric container or
temperature-trailer picture, with the manifest of what a reader must find in it."""
import struct

from .container import (
    AUDIO_SLOT, BIOS_SLOT, BODY_SLOT, CALIB_SLOT, DEVICE_SLOT, FUSION_SLOT, GROUP_OF_TYPE, IDENT_SLOT,
    OLD_INT_FIELDS, RULE_TYPES, TEMP_SLOT, TEXT_SLOT, aac_clip, assemble, bios_block, body_block, check_container,
    grouped, raw_block, remark, sub_block, zipt_current, zipt_old, zmid, zpoc)
from .encoding import encode_jpeg, with_exif
from .formats import IDENTIFY, TRAILER_TAG, f32
from .law import calibration_record, law_description, temp_to_gray
from .scene import make_scene, palette_ppm, temperature_matrix, visible_ppm


# Radiometric pictures

def default_params():
    return {"range_code": 2, "byte4": 7, "byte9": 3, "emissivity": f32(0.95), "ambient": 23.0, "humidity": 45.0,
            "correct": 0.0, "reflected": 22.0, "distance": 2.0, "labels": (1, 0, 1), "highlight": 0,
            "color_high": 120.0, "color_low": 10.0, "agc_mode": 1, "agc_high": 0.0, "agc_low": 0.0,
            "palette": 4, "range_high": 550.0, "range_low": -20.0}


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
