#!/usr/bin/env python3
"""Independent reference of the thermal/visible fusion, compared byte for byte
with libChromelt.so on seeded random frames. Single precision is emulated by
rounding the result of every float operation through struct."""
import ctypes
import math
import random
import struct
import sys

GAIN_THERMAL = [int(v) for v in """
1178 1178 1178 1178 1178 1178 1178 1178 1178 1179 1179 1179 1179 1180 1180 1180
1181 1181 1181 1182 1182 1183 1183 1183 1184 1185 1185 1186 1186 1187 1187 1188
1189 1189 1190 1191 1192 1192 1193 1194 1195 1196 1197 1197 1198 1199 1200 1201
1202 1203 1204 1205 1206 1207 1209 1210 1211 1212 1213 1214 1216 1217 1218 1220
1221 1222 1224 1225 1226 1228 1229 1231 1232 1234 1235 1237 1238 1240 1242 1243
1245 1246 1248 1250 1252 1253 1255 1257 1259 1261 1262 1264 1266 1268 1270 1272
1274 1276 1278 1280 1282 1284 1286 1288 1290 1293 1295 1297 1299 1302 1304 1306
1308 1311 1313 1315 1318 1320 1323 1325 1328 1330 1333 1335 1338 1340 1343 1345
1348 1351 1353 1356 1359 1361 1364 1367 1370 1373 1375 1378 1381 1384 1387 1390
1393 1396 1399 1402 1405 1408 1411 1414 1417 1420 1424 1427 1430 1433 1436 1440
1443 1446 1450 1453 1456 1460 1463 1467 1470 1474 1477 1481 1484 1488 1491 1495
1498 1502 1506 1509 1513 1517 1521 1524 1528 1532 1536 1540 1543 1547 1551 1555
1559 1563 1567 1571 1575 1579 1583 1587 1591 1595 1600 1604 1608 1612 1616 1621
1625 1629 1633 1638 1642 1647 1651 1655 1660 1664 1669 1673 1678 1682 1687 1691
1696 1701 1705 1710 1715 1719 1724 1729 1734 1738 1743 1748 1753 1758 1763 1767
1772 1777 1782 1787 1792 1797 1802 1807 1812 1818 1823 1828 1833 1838 1843 1849
""".split()]

GAIN_VISIBLE = [int(v) for v in """
1178 1178 1177 1177 1177 1177 1177 1177 1176 1176 1176 1175 1175 1175 1174 1174
1173 1173 1172 1171 1171 1170 1169 1169 1168 1167 1166 1166 1165 1164 1163 1162
1161 1160 1159 1158 1157 1155 1154 1153 1152 1151 1149 1148 1146 1145 1144 1142
1141 1139 1138 1136 1134 1133 1131 1129 1128 1126 1124 1122 1120 1119 1117 1115
1113 1111 1109 1107 1104 1102 1100 1098 1096 1093 1091 1089 1087 1084 1082 1079
1077 1074 1072 1069 1067 1064 1061 1059 1056 1053 1050 1048 1045 1042 1039 1036
1033 1030 1027 1024 1021 1018 1015 1011 1008 1005 1002 998 995 992 988 985
981 978 974 971 967 964 960 956 953 949 945 941 938 934 930 926
922 918 914 910 906 902 898 894 889 885 881 877 872 868 864 859
855 850 846 841 837 832 827 823 818 813 809 804 799 794 789 784
779 774 770 764 759 754 749 744 739 734 728 723 718 713 707 702
696 691 685 680 674 669 663 658 652 646 640 635 629 623 617 611
605 600 594 588 581 575 569 563 557 551 545 538 532 526 519 513
507 500 494 487 481 474 468 461 454 448 441 434 427 421 414 407
400 393 386 379 372 365 358 351 344 337 329 322 315 308 300 293
285 278 271 263 256 248 241 233 225 218 210 202 194 187 179 171
""".split()]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def range_weights():
    weights = []
    for d in range(129):
        w = math.floor(math.exp(-((d + 1) ** 2) / 128.0) * 1e6) / 1e6
        if d == 40:
            w = 0.000002
        if d >= 42:
            w = 0.0
        weights.append(f32(float("%.6f" % w)))
    return weights


WEIGHTS = range_weights()


def output_map(k):
    for j in range(8):
        if k in (33 + 4 * j, 66 + 8 * j, 132 + 16 * j):
            return k - 1
    return k


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def high_pass(vis, w, h):
    out = [0] * (w * h)
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            s = 8 * vis[y * w + x]
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    if dx or dy:
                        s -= vis[(y + dy) * w + x + dx]
            out[y * w + x] = clamp((s * 114) >> 10, -128, 127)
    return out


def detail(hp, w, h):
    def at(x, y):  # nearest picture point for positions outside
        return hp[clamp(y, 0, h - 1) * w + clamp(x, 0, w - 1)]

    out = [0] * (w * h)
    for y in range(h):
        for x in range(w):
            c = hp[y * w + x]
            total = 0.0
            acc = 0.0
            for r in range(-2, 3):
                vals = [at(x + k, y + r) for k in range(-2, 3)]
                ws = [WEIGHTS[min(abs(v - c), 128)] for v in vals]
                row = ws[1]
                for k in (0, 2, 3, 4):
                    row = f32(row + ws[k])
                total = f32(total + row)
                for k in range(5):
                    acc = f32(acc + f32(vals[k] * ws[k]))
            out[y * w + x] = int(f32(acc / total))  # int() truncates toward zero
    return out


def fuse(vis, th, w, h, mode, strength):
    n = w * h
    if mode == 2:
        det = detail(high_pass(vis, w, h), w, h)
        tl = [clamp(th[i] + strength * det[i], 0, 255) for i in range(n)]
    else:
        tl = list(th)
    gray = []
    for i in range(n):
        t, v = tl[i] + 1, vis[i] + 1
        if t > v:
            a, b = GAIN_THERMAL[t - v] * t // 1024, v
        else:
            a, b = GAIN_VISIBLE[v - t] * v // 1024, t
        m = math.isqrt(a * a + b * b)
        gray.append(output_map(min(m, 362) * 722 // 1024))
    out = bytearray(n + n // 4 + ((w + 1) // 2) * ((h + 1) // 2))
    vpos, upos = n, n + n // 4
    for y in range(h):
        for x in range(w):
            g = gray[y * w + x]
            r = gg = bb = g
            out[y * w + x] = clamp(((66 * r + 129 * gg + 25 * bb) >> 8) + 16, 0, 255)
            if x % 2 == 0:
                if y % 2 == 0:
                    out[upos] = clamp(((112 * bb - 74 * gg - 38 * r) >> 8) + 128, 0, 255)
                    upos += 1
                else:
                    out[vpos] = clamp(((112 * r - 94 * gg - 18 * bb) >> 8) + 128, 0, 255)
                    vpos += 1
    return bytes(out)


class Resolution(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int)]


class MemTab(ctypes.Structure):
    _fields_ = [("memBase", ctypes.c_void_p), ("memSize", ctypes.c_uint), ("memAlignment", ctypes.c_uint),
                ("memSpace", ctypes.c_int), ("memAttribute", ctypes.c_int)]


class Params(ctypes.Structure):
    _fields_ = [("mode", ctypes.c_int), ("strength", ctypes.c_int)]


class Frame(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("data", ctypes.c_void_p)]


def aligned(size):
    raw = ctypes.create_string_buffer(size + 128)
    address = (ctypes.addressof(raw) + 127) // 128 * 128
    return raw, address


def run_library(lib, vis, th, w, h, mode, strength):
    res = Resolution(w, h)
    tabs = (MemTab * 2)()
    assert lib.CF_GetMemSize(ctypes.byref(res), tabs) == 0
    keep = []
    for t in tabs:
        raw, address = aligned(t.memSize)
        keep.append(raw)
        t.memBase = address
    handle = ctypes.c_void_p()
    assert lib.CF_Create(ctypes.byref(res), tabs, ctypes.byref(handle)) == 0
    params = Params(mode, strength)
    assert lib.CF_SetConfig(handle, ctypes.byref(params), ctypes.sizeof(params)) == 0
    vbuf = ctypes.create_string_buffer(bytes(vis), len(vis))
    tbuf = ctypes.create_string_buffer(bytes(th), len(th))
    n = w * h
    obuf = ctypes.create_string_buffer(n + n // 4 + ((w + 1) // 2) * ((h + 1) // 2))
    vf = Frame(w, h, ctypes.addressof(vbuf))
    tf = Frame(w, h, ctypes.addressof(tbuf))
    of = Frame(0, 0, ctypes.addressof(obuf))
    assert lib.CF_Process(handle, ctypes.byref(vf), ctypes.byref(tf), ctypes.byref(of)) == 0
    assert (of.width, of.height) == (w, h)
    return obuf.raw


def main():
    lib = ctypes.CDLL(sys.argv[1])
    lib.CF_SetConfig.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    lib.CF_Process.argtypes = [ctypes.c_void_p] * 4
    failures = 0
    rng = random.Random(20261216)
    for w, h in ((40, 36), (33, 34)):
        vis = [rng.randrange(256) for _ in range(w * h)]
        th = [rng.randrange(256) for _ in range(w * h)]
        # Smooth areas keep the detail filter's weights away from zero.
        vis[: w * 6] = [100 + (i % w) // 4 for i in range(w * 6)]
        for mode, strength in ((1, 0), (2, 0), (2, 15), (2, 50)):
            expected = fuse(vis, th, w, h, mode, strength)
            actual = run_library(lib, vis, th, w, h, mode, strength)
            if expected != actual:
                first = next(i for i in range(len(expected)) if expected[i] != actual[i])
                print("MISMATCH %dx%d mode %d strength %d at byte %d: expected %d, got %d"
                      % (w, h, mode, strength, first, expected[first], actual[first]))
                failures += 1
            else:
                print("ok %dx%d mode %d strength %d" % (w, h, mode, strength))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
