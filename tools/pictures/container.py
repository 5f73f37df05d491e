"""The pieces of a radiometric container: the parameter and rule block in its
current and older layouts, the device, matching, remark, body, BIOS and raw
blocks, the voice clip, and the directory that ties them together."""
import base64
import os
import struct

from .encoding import fail
from .formats import RESOLUTIONS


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


# The directory slot of each block, the rule types' codes and the group each
# type is stored in.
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
