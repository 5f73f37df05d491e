"""Facts of the two picture formats that both the generator and the readers
rely on, and the single-precision rounding both must model."""
import struct

# Tail of a container written with its identification block, and the tag
# closing a temperature-trailer picture.
IDENTIFY = b"RADIOMETRICIMAGE"
TRAILER_TAG = bytes([0x37, 0x66, 0x07, 0x1A, 0x12, 0x3A, 0x4C, 0x9F, 0xA9, 0x5D, 0x21, 0xD2, 0xDA, 0x7D, 0x26, 0xBC])

# Resolution indexes of the fusion block the fixtures use.
RESOLUTIONS = {6: (320, 240), 7: (160, 120), 12: (384, 288), 16: (640, 480), 17: (1600, 1200),
               27: (1920, 1080), 72: (160, 128)}


def f32(v):
    """The value as it comes back from a 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", v))[0]
