#!/usr/bin/env python3
"""Builds the AAC test streams and their reference PCM into a folder.

  make_aac.py OUT_DIR [--only NAME,NAME...]

--only builds just the named real streams (no hand-built ones), for tests that need a few.

Real streams come from ffmpeg's AAC encoder (sine sweeps, two-tone stereo, noise,
clicks, silence and, where espeak-ng is installed, speech); their references are ffmpeg's
float decoder (NAME.ref, s16le, first frame included) and, for some, faad (NAME.faad,
which starts one frame later). Hand-built streams re-pack those raw blocks (ADIF, two
blocks per ADTS frame, CRC-protected frames, fill elements) or are written bit by bit
to hit one error. OUT_DIR/manifest.tsv lists every stream:

  name  check  channels  rate  expected-code  note

check: snr (against NAME.ref), faad (against NAME.faad), energy (PNS streams: per-frame
energy), silence, same:OTHER (PCM identical to the decode of OTHER), code (the first call
that is not 1 returns expected-code, hex).
"""
import os
import shutil
import subprocess
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "aac_fixtures"
ONLY = set(sys.argv[3].split(",")) if len(sys.argv) > 3 and sys.argv[2] == "--only" else None
SAMPLE_RATES = [96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000]
manifest = []


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def encode(name, source, channels, rate, bitrate, extra=(), duration=2, check="snr"):
    path = os.path.join(OUT, name + ".aac")
    if ONLY is not None and name not in ONLY:
        return path
    cmd = ["ffmpeg", "-v", "error", "-y"] + source(duration) + [
        "-ac", str(channels), "-ar", str(rate), "-c:a", "aac", "-b:a", bitrate] + list(extra) + [path]
    run(cmd)
    run(["ffmpeg", "-v", "error", "-y", "-c:a", "aac", "-i", path, "-f", "s16le",
         os.path.join(OUT, name + ".ref")])
    if check == "faad":
        run(["faad", "-q", "-b", "1", "-f", "2", "-o", os.path.join(OUT, name + ".faad"), path])
    manifest.append((name, check, channels, rate, "1", " ".join(extra)))
    return path


def lavfi(expr):
    return lambda d: ["-f", "lavfi", "-i", expr.format(d=d)]


SWEEP = lavfi("aevalsrc=0.4*sin(2*PI*(100*t+2000*t*t)):d={d}:s=48000")
TWO_TONE = lavfi("aevalsrc=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*1250*t):d={d}:s=48000")
WHITE = lavfi("anoisesrc=d={d}:c=white:r=48000:a=0.25:seed=7")
PINK = lavfi("anoisesrc=d={d}:c=pink:r=48000:a=0.3:seed=11")
CLICKS = lavfi("aevalsrc=if(lt(mod(t\\,0.25)\\,0.002)\\,0.9\\,0)+0.1*sin(2*PI*300*t):d={d}:s=48000")
SILENCE = lavfi("anullsrc=r=48000:cl=stereo:d={d}")


def speech(voice):
    def source(d):
        wav = os.path.join(OUT, "speech_%s.wav" % voice.replace("+", "_"))
        if not os.path.exists(wav):
            run(["espeak-ng", "-v", voice, "-w", wav, "Voice remark number seven, the hot spot near the valve."])
        return ["-t", str(d), "-i", wav]
    return source


def real_streams():
    # Rates and bit rates, mono and stereo, with PNS off so the waveform must match.
    for rate, ch, br in ((8000, 1, "16k"), (11025, 1, "24k"), (16000, 1, "32k"), (16000, 2, "96k"),
                         (22050, 2, "40k"), (32000, 1, "96k"), (44100, 1, "48k"), (44100, 2, "192k"),
                         (48000, 2, "64k"), (48000, 1, "160k")):
        encode("sweep_%d_%d_%s" % (rate, ch, br), SWEEP, ch, rate, br, ["-aac_pns", "0"])
    encode("twotone_44100_2_128k", TWO_TONE, 2, 44100, "128k", ["-aac_pns", "0"])
    encode("twotone_ms_48000_2_96k", TWO_TONE, 2, 48000, "96k", ["-aac_pns", "0", "-aac_is", "0", "-aac_ms", "1"])
    encode("white_is_44100_2_48k", WHITE, 2, 44100, "48k", ["-aac_pns", "0", "-aac_is", "1", "-aac_ms", "0"])
    # ffmpeg's decoder flips intensity bands by M/S mode 2 as well; faad keeps to the
    # standard's rule that only coded M/S bits flip them.
    encode("pink_is_ms_48000_2_48k", PINK, 2, 48000, "48k", ["-aac_pns", "0", "-aac_is", "1", "-aac_ms", "1"],
           check="faad")
    encode("pink_tns_16000_1_24k", PINK, 1, 16000, "24k", ["-aac_pns", "0", "-aac_tns", "1"])
    encode("clicks_44100_1_96k", CLICKS, 1, 44100, "96k", ["-aac_pns", "0"])
    encode("clicks_tns_48000_2_128k", CLICKS, 2, 48000, "128k", ["-aac_pns", "0", "-aac_tns", "1"])
    encode("clicks_22050_2_32k", CLICKS, 2, 22050, "32k", ["-aac_pns", "0", "-aac_tns", "0"])
    encode("mpeg2_44100_2_64k", TWO_TONE, 2, 44100, "64k", ["-aac_pns", "0", "-write_mpeg2", "1"])
    encode("pce_44100_2_64k", TWO_TONE, 2, 44100, "64k", ["-aac_pns", "0", "-aac_pce", "1"])
    encode("pce_16000_1_32k", SWEEP, 1, 16000, "32k", ["-aac_pns", "0", "-aac_pce", "1"])
    encode("pns_44100_1_32k", PINK, 1, 44100, "32k", ["-aac_pns", "1"], check="energy")
    encode("pns_48000_2_48k", PINK, 2, 48000, "48k", ["-aac_pns", "1"], check="energy")
    encode("pns_22050_1_20k", WHITE, 1, 22050, "20k", ["-aac_pns", "1"], check="energy")
    encode("silence_44100_2_64k", SILENCE, 2, 44100, "64k", ["-aac_pns", "0"], check="silence")
    encode("silence_8000_1_16k", SILENCE, 1, 8000, "16k", ["-aac_pns", "0"], check="silence")
    if shutil.which("espeak-ng"):
        for voice, rate, br in (("en", 16000, "32k"), ("de", 22050, "48k"), ("en+f3", 11025, "24k")):
            try:
                encode("speech_%s_%d" % (voice.replace("+", "_"), rate), speech(voice), 1, rate, br,
                       ["-aac_pns", "0"], duration=3)
            except subprocess.CalledProcessError:
                print("make_aac.py: no speech for voice %s" % voice, file=sys.stderr)


# --- ADTS frames and bits -------------------------------------------------------------

def frames(data):
    out, pos = [], 0
    while pos + 7 <= len(data):
        assert data[pos] == 0xFF and data[pos + 1] & 0xF0 == 0xF0
        length = ((data[pos + 3] & 3) << 11) | (data[pos + 4] << 3) | (data[pos + 5] >> 5)
        out.append(data[pos:pos + length])
        pos += length
    return out


def raw_block(frame):
    header = 7 if frame[1] & 1 else 9
    return frame[header:]


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, n):
        for i in range(n - 1, -1, -1):
            self.bits.append((value >> i) & 1)
        return self

    def align(self):
        while len(self.bits) % 8:
            self.bits.append(0)
        return self

    def data(self):
        self.align()
        return bytes(int("".join(map(str, self.bits[i:i + 8])), 2) for i in range(0, len(self.bits), 8))


def adts_header(payload_len, sf_index=4, channel_config=1, profile=1, layer=0, raw_blocks=0,
                protection=False, extra_words=()):
    b = Bits()
    header_len = 7 + (2 * (len(extra_words)) if protection else 0)
    b.put(0xFFF, 12).put(0, 1).put(layer, 2).put(0 if protection else 1, 1)
    b.put(profile, 2).put(sf_index, 4).put(0, 1).put(channel_config, 3)
    b.put(0, 4).put(header_len + payload_len, 13).put(0x7FF, 11).put(raw_blocks, 2)
    for w in extra_words if protection else ():
        b.put(w, 16)
    return b.data()


def write(name, data, check, channels=0, rate=0, code="1", note=""):
    open(os.path.join(OUT, name + ".aac"), "wb").write(data)
    manifest.append((name, check, channels, rate, code, note))


def silent_sce(b, max_sfb=0, global_gain=100):
    b.put(0, 3).put(0, 4).put(global_gain, 8)
    b.put(0, 1).put(0, 2).put(0, 1).put(max_sfb, 6).put(0, 1)  # ics_info, long window
    return b


def ics_tail(b):
    return b.put(0, 1).put(0, 1).put(0, 1)  # no pulse, TNS or gain control


def end(b):
    return b.put(7, 3).data()


def hand_built():
    base = open(os.path.join(OUT, "twotone_44100_2_128k.aac"), "rb").read()
    fr = frames(base)
    blocks = [raw_block(f) for f in fr]

    # ADIF: header with one stereo PCE (LC, 44.1 kHz), then the raw blocks.
    def adif(pces, copyright_id=False):
        b = Bits().put(0x41444946, 32).put(1 if copyright_id else 0, 1)
        if copyright_id:
            b.put(0x1234, 24).put(0x5678, 24).put(0x9ABC, 24)
        b.put(0, 1).put(0, 1).put(1, 1).put(128000, 23).put(len(pces) - 1, 4)
        for object_type, sf_index, front, cc in pces:
            # variable rate: no buffer fullness; front = list of is_cpe flags
            b.put(0, 4).put(object_type, 2).put(sf_index, 4).put(len(front), 4).put(0, 4).put(0, 4)
            b.put(0, 2).put(0, 3).put(cc, 4).put(0, 1).put(0, 1).put(0, 1)
            for i, is_cpe in enumerate(front):
                b.put(is_cpe, 1).put(i, 4)
            for i in range(cc):
                b.put(0, 1).put(i, 4)
            b.align().put(0, 8)
        return b.data()

    header = adif([(1, 4, [1], 0)], copyright_id=True)
    write("adif_44100_2", header + b"".join(blocks), "same:twotone_44100_2_128k", 2, 44100,
          note="header=%d" % len(header))
    body = b"".join(blocks[:3])
    write("err_adif_object_type", adif([(0, 4, [1], 0)]) + body, "code", code="81000003")
    write("err_adif_coupling", adif([(1, 4, [1], 1)]) + body, "code", code="81000003")
    write("err_adif_mixed_rates", adif([(1, 4, [0], 0), (1, 3, [0], 0)]) + body, "code", code="81000003")
    write("err_adif_index12", adif([(1, 12, [1], 0)]) + body, "code", code="81000003")
    write("err_adif_three_channels", adif([(1, 4, [1, 0], 0)]) + body, "code", code="8100000e")
    write("err_adif_cut_header", adif([(1, 4, [1], 0)])[:9], "code", code="81000000")

    # Two raw blocks per ADTS frame, without and with CRC protection.
    merged, merged_crc = b"", b""
    for i in range(0, len(blocks) - 1, 2):
        a, c = blocks[i], blocks[i + 1]
        merged += adts_header(len(a) + len(c), channel_config=2, raw_blocks=1) + a + c
        body = a + b"\x12\x34" + c + b"\x56\x78"
        merged_crc += adts_header(len(body), channel_config=2, raw_blocks=1, protection=True,
                                  extra_words=(len(a) + 2, 0xBEEF)) + body
    pairs = (len(blocks) // 2) * 2
    crc = b"".join(adts_header(len(blk), channel_config=2, protection=True, extra_words=(0xBEEF,)) + blk
                   for blk in blocks)
    write("crc_44100_2", crc, "same:twotone_44100_2_128k", 2, 44100)
    write("two_blocks_44100_2", merged, "same:twotone_44100_2_128k", 2, 44100, note="blocks=%d" % pairs)
    write("two_blocks_crc_44100_2", merged_crc, "same:twotone_44100_2_128k", 2, 44100, note="blocks=%d" % pairs)

    # A fill element with an SBR extension payload ahead of each block's channels; seven
    # empty fill elements keep the block byte-aligned so its original bits follow.
    sbr = Bits().put(6, 3).put(4, 4).put(13, 4).put(0x5A, 4).put(0x123456, 24)  # EXT_SBR_DATA
    for _ in range(7):
        sbr.put(6, 3).put(0, 4)
    prefix = sbr.data()
    out = b""
    for blk in blocks:
        out += adts_header(len(prefix) + len(blk), channel_config=2) + prefix + blk
    write("sbr_fill_44100_2", out, "same:twotone_44100_2_128k", 2, 44100)

    # Junk before the first sync word.
    write("junk_44100_2", b"\x00\x11\x22\xF0\x7F" + base, "same:twotone_44100_2_128k", 2, 44100,
          note="junk=5")

    # KBD windows: ffmpeg's encoder writes sine shapes only, so flip window_shape (bit 18
    # of a block that starts with its SCE) and let ffmpeg decode the result as reference.
    kbd = b""
    for f in frames(open(os.path.join(OUT, "clicks_44100_1_96k.aac"), "rb").read()):
        f = bytearray(f)
        if f[7] >> 5 == 0:
            f[9] ^= 0x20
        kbd += bytes(f)
    write("kbd_clicks_44100_1", kbd, "snr", 1, 44100)
    run(["ffmpeg", "-v", "error", "-y", "-c:a", "aac", "-i", os.path.join(OUT, "kbd_clicks_44100_1.aac"),
         "-f", "s16le", os.path.join(OUT, "kbd_clicks_44100_1.ref")])

    # Silent SCE with max_sfb 0, a few frames.
    blk = end(ics_tail(silent_sce(Bits())))
    write("silent_sce_44100_1", (adts_header(len(blk)) + blk) * 4, "silence", 1, 44100)

    # --- errors ---
    mono = frames(open(os.path.join(OUT, "sweep_44100_1_48k.aac"), "rb").read())[0]

    def patched(frame, bit, n, value):
        v = int.from_bytes(frame[:7], "big")
        shift = 56 - bit - n
        v = (v & ~(((1 << n) - 1) << shift)) | (value << shift)
        return v.to_bytes(7, "big") + frame[7:]

    write("err_profile_main", patched(mono, 16, 2, 0), "code", code="81000002")
    write("err_profile_ssr", patched(mono, 16, 2, 2), "code", code="81000002")
    write("err_layer", patched(mono, 13, 2, 1), "code", code="81000002")
    write("err_sf_index", patched(mono, 18, 4, 12), "code", code="81000002")
    write("err_config6", patched(mono, 23, 3, 6), "code", code="8100000e")
    write("err_three_bytes", mono[:3], "code", code="81000000")
    write("err_no_sync", bytes(range(0, 200)), "code", code="81000000")
    for cut in (5, 8, 40, len(mono) // 2, len(mono) - 1):
        write("err_cut_%d" % cut, mono[:cut], "code", code="81000000")

    def block(*parts):
        b = Bits()
        for p in parts:
            p(b)
        return end(b)

    def sce(b, max_sfb=0):
        ics_tail(silent_sce(b, max_sfb))

    def cpe(b):
        b.put(1, 3).put(0, 4).put(0, 1)  # no common window
        for _ in range(2):
            b.put(100, 8).put(0, 1).put(0, 2).put(0, 1).put(0, 6).put(0, 1)
            ics_tail(b)

    def stream(blk, config=1):
        return adts_header(len(blk), channel_config=config) + blk

    write("err_sce_and_cpe", stream(block(sce, cpe), 2), "code", code="8100000e")
    write("err_cpe_in_mono", stream(block(cpe), 1), "code", code="8100000e")
    write("err_two_sce_in_mono", stream(block(sce, sce), 1), "code", code="8100000e")

    def bad_section(b):
        silent_sce(b, max_sfb=2)
        b.put(0, 4).put(3, 5)  # one zero section of 3 bands for max_sfb 2
        ics_tail(b)
    write("err_section_length", stream(block(bad_section)), "code", code="81000017")

    def far_pulse(b):
        silent_sce(b, max_sfb=1)
        b.put(0, 4).put(1, 5)               # zero section over band 0
        b.put(1, 1).put(3, 2).put(48, 6)    # 4 pulses from band 48 (line 960)
        for _ in range(4):
            b.put(31, 5).put(1, 4)          # 960 + 124 > 1023
        b.put(0, 1).put(0, 1)
    write("err_pulse_beyond", stream(block(far_pulse)), "code", code="81000017")

    def pulse(b):
        silent_sce(b, max_sfb=1, global_gain=160)
        b.put(1, 4).put(1, 5)               # band 0 with codebook 1
        b.put(0, 1)                         # scalefactor delta 0
        b.put(1, 1).put(0, 2).put(0, 6)     # one pulse from band 0 ...
        b.put(1, 5).put(15, 4)              # ... on line 1, amplitude 15
        b.put(0, 1).put(0, 1)
        b.put(0, 1)                         # spectral quad (0, 0, 0, 0)
    write("pulse_44100_1", stream(block(pulse)) * 6, "snr", 1, 44100)
    run(["ffmpeg", "-v", "error", "-y", "-c:a", "aac", "-i", os.path.join(OUT, "pulse_44100_1.aac"),
         "-f", "s16le", os.path.join(OUT, "pulse_44100_1.ref")])

    write("err_max_sfb", stream(block(lambda b: sce(b, 50))), "code", code="81000017")

    def long_tns(b):
        silent_sce(b, max_sfb=0)
        b.put(0, 1).put(1, 1)               # no pulse, TNS present
        b.put(1, 2).put(0, 1).put(10, 6).put(13, 5).put(0, 1).put(0, 1)
        for _ in range(13):
            b.put(1, 3)
        b.put(0, 1)
    write("err_tns_order", stream(block(long_tns)), "code", code="81000017")

    def short_tns(b):
        b.put(0, 3).put(0, 4).put(100, 8)
        b.put(0, 1).put(2, 2).put(0, 1).put(0, 4).put(0x7F, 7)   # eight short windows, max_sfb 0
        b.put(0, 1).put(1, 1)
        for w in range(8):
            if w == 0:
                b.put(1, 1).put(0, 1).put(4, 4).put(0, 3)
            else:
                b.put(0, 1)
        b.put(0, 1)
    write("ok_short_tns", stream(block(short_tns)) * 2, "silence", 1, 44100)

    def short_tns_8(b):
        b.put(0, 3).put(0, 4).put(100, 8)
        b.put(0, 1).put(2, 2).put(0, 1).put(0, 4).put(0x7F, 7)
        b.put(0, 1).put(1, 1)
        b.put(1, 1).put(0, 1).put(4, 4).put(7, 3).put(0, 1).put(0, 1)
        for _ in range(7):
            b.put(1, 3)
        for _ in range(7):
            b.put(0, 1)
        b.put(0, 1)
    write("ok_short_tns_order7", stream(block(short_tns_8)), "silence", 1, 44100)

    write("err_cce", stream(block(lambda b: b.put(2, 3).put(0, 4).put(0, 24))), "code", code="81000007")
    write("err_cce_after_sce", stream(block(sce, lambda b: b.put(2, 3).put(0, 20))), "code", code="81000007")
    write("err_config0_empty", stream(block(lambda b: b.put(6, 3).put(0, 4)), 0), "code", code="81000006")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    real_streams()
    if ONLY is None:
        hand_built()
    with open(os.path.join(OUT, "manifest.tsv"), "w") as f:
        for row in manifest:
            f.write("\t".join(str(v) for v in row) + "\n")
