"""The sets of pictures the generator writes into a folder: the fixture set
with its broken variants, the program's example pictures, the picture-file
adapter's pictures, the benchmark picture, dated pictures and the analysis
work area's pictures, each with its manifest."""
import json
import os
import struct

from .builders import build_radiometric, build_trailer, standard_rules
from .display import expected_display
from .encoding import encode_jpeg, png_bytes, with_exif
from .formats import TRAILER_TAG, f32
from .scene import make_scene, palette_ppm, temperature_matrix, visible_ppm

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
        # An interval highlight with its two thresholds over palette 4.
        "highlighted": {"params": {"highlight": 3, "color_high": 45.0, "color_low": 30.0}},
        # Manual gain ranges the slider cannot show as stored.
        "manual_crossed": {"params": {"agc_mode": 2, "agc_high": 10.0, "agc_low": 40.0}},
        "manual_unset": {"params": {"agc_mode": 2, "agc_high": 0.0, "agc_low": 0.0}},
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


# Pictures of the analysis work area

def make_workarea_fixtures(outdir):
    """A trailer picture 383 wide, whose RGB rows (3 x 383 bytes) are not a
    multiple of four."""
    os.makedirs(outdir, exist_ok=True)
    scene = {"width": 383, "height": 100, "background": [18.0, 32.0],
             "spots": [{"x": 300, "y": 400, "radius": 60, "temperature": 85.0}]}
    data, man = build_trailer({"size": (383, 100), "scene": scene})
    write_fixture(outdir, "trailer_383", data, man)
