"""The radiometric law of the generated pictures and the calibration record
that carries it. Gray values 0..16383 span about -20..550 degrees C; the
humidity enters the transmission as a fraction (the stored value / 100)."""
import math
import struct

from .formats import f32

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
