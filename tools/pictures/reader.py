"""The --dump reader: a container or a trailer picture as JSON. It is written
from the file formats and imports nothing of the generator, so what it reads
back checks what the generator wrote."""
import struct

from .formats import TRAILER_TAG


def find_pair(data, start, a, b):
    i = data.find(bytes([a, b]), start)
    return i


def dump_trailer(data):
    length = struct.unpack_from("<I", data, len(data) - 20)[0]
    info = data[length:length + 20]
    _, w, h = struct.unpack_from("<HHH", info)
    param = data[length + 20 + w * h * 4:length + 20 + w * h * 4 + 138]
    return {"kind": "trailer", "jpeg_length": length, "width": w, "height": h,
            "shoot_time": info[6:20].decode("latin-1"), "extra_length": struct.unpack_from("<I", param, 134)[0],
            "serial": param[50:82].split(b"\0")[0].decode("latin-1")}


def cstr(b):
    return b.split(b"\0")[0].decode("latin-1")


def dump_rule(r):
    pts = [list(struct.unpack_from("<HH", r, 52 + 4 * i)) for i in range(10)]
    emi, dist, refl, count = struct.unpack_from("<fffI", r, 36)
    return {"number": r[0], "enable": r[1], "type": r[2], "name": cstr(r[4:36]), "emissivity": emi,
            "distance": dist, "reflected": refl, "point_count": count, "points": pts}


def dump_container(data):
    soi = find_pair(data, 0, 0xFF, 0xD8)
    eoi = find_pair(data, soi + 2, 0xFF, 0xD9) if soi >= 0 else -1
    if eoi < 0:
        return {"kind": "none", "code": 50}
    pos = eoi + 2
    out = {"kind": "radiometric", "thermal": [soi, pos - soi], "visible": None}
    if data[pos:pos + 4] != b"ZDRI":
        vsoi = find_pair(data, pos, 0xFF, 0xD8)
        if vsoi >= 0:
            veoi = find_pair(data, vsoi + 2, 0xFF, 0xD9)
            if veoi >= 0:
                out["visible"] = [vsoi, veoi + 2 - vsoi]
                pos = veoi + 2
            else:
                pos = vsoi
    if data[pos:pos + 4] != b"ZDRI":
        return {"kind": "plain", "code": 64}
    hdr = struct.unpack_from("<BBBB4xIIIIIIIf", data, pos + 4)
    total = hdr[8]
    out["raw"] = {"offset": pos + 44, "length": total, "w": hdr[4], "h": hdr[5], "viType": hdr[3]}
    d = pos + 44 + total
    if data[d:d + 4] != b"ZIDR":
        return {"kind": "plain", "code": 64}
    out["total_len"] = struct.unpack_from("<I", data, d + 8)[0]
    slots = [struct.unpack_from("<B3xII", data, d + 12 + 12 * i) for i in range(10)]
    out["slots"] = [list(s) for s in slots]
    blocks = {}
    for typ, ln, off in slots:
        if ln and off:
            b = data[d + off:d + off + ln]
            blocks[b[:4].decode("latin-1")] = (struct.unpack_from("<I", b, 8)[0], b[28:])
    if "ZIPT" in blocks:
        version, z = blocks["ZIPT"]
        pb = z[:64]
        out["zipt_version"] = version
        params = {"range_code": pb[3], "byte4": pb[4], "byte9": pb[9],
                  "emissivity": struct.unpack_from("<f", pb, 12)[0], "ambient": struct.unpack_from("<f", pb, 16)[0],
                  "humidity": struct.unpack_from("<f", pb, 20)[0], "correct": struct.unpack_from("<f", pb, 24)[0],
                  "reflected": struct.unpack_from("<f", pb, 32)[0], "distance": struct.unpack_from("<f", pb, 36)[0],
                  "labels": [pb[41], pb[45], pb[49]], "highlight": pb[52],
                  "color_high": struct.unpack_from("<f", pb, 56)[0], "color_low": struct.unpack_from("<f", pb, 60)[0]}
        if version & 0x8000:
            counts = struct.unpack_from("<4I", z, 64)
            offs = struct.unpack_from("<4I", z, 80)
            mode, hi, lo, pal = struct.unpack_from("<IffI", z, 96)
            params.update(agc_mode=mode, agc_high=hi, agc_low=lo, palette=pal,
                          range_high=struct.unpack_from("<f", z, 112)[0], range_low=struct.unpack_from("<f", z, 116)[0])
            out["rule_offsets"] = list(offs)
            out["rules"] = [[dump_rule(z[o - 28 + 92 * i:o - 28 + 92 * (i + 1)]) for i in range(c)]
                            for c, o in zip(counts, offs)]
            out["zipt_data_length"] = len(z)
        out["params"] = params
    if "ZMID" in blocks:
        z = blocks["ZMID"][1]
        out["device"] = {"model": cstr(z[:64]), "serial": cstr(z[64:124])}
    if "ZPOC" in blocks:
        version, z = blocks["ZPOC"]
        out["zpoc_version"] = version
        out["resolution"] = list(struct.unpack_from("<II", z, 188))
        out["match"] = [struct.unpack_from("<i", z, o)[0] for o in (0, 8, 12, 16, 20, 24)]
    if "IRET" in blocks:
        z = blocks["IRET"][1]
        out["text"] = z[16:].decode("latin-1")
        out["text_charset"] = z[0]
    if "IRUA" in blocks:
        z = blocks["IRUA"][1]
        out["audio_length"] = len(z) - 16
        out["audio_info0"] = z[0]
    if "ZIAC" in blocks:
        out["calibration_length"] = len(blocks["ZIAC"][1])
    out["body"] = "ZIPB" in blocks
    out["bios"] = "ZMIB" in blocks
    if "ZMIP" in blocks:
        out["identify"] = blocks["ZMIP"][1][:16].decode("latin-1")
    out["last44_magic"] = data[-44:-40].decode("latin-1")
    return out


def dump(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) >= 20 and data[-16:] == TRAILER_TAG:
        return dump_trailer(data)
    return dump_container(data)
