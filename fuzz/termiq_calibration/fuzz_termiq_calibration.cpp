// Fuzz target of the measurement layer's calibration reader: the bytes are
// the picture's calibration record; every point conversion reads it.
#include "Termiq.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TermiqPointParam p {};
    p.width = 4;
    p.height = 4;
    p.ambientTemp = 20.0f;
    p.reflectedTemp = 25.0f;
    p.humidity = 0.5f;
    p.distance = 3.0f;
    p.emissivity = 0.9f;
    p.calibrationLength = static_cast<unsigned>(size);
    p.calibration = data;
    int out = 0;
    for (int gray : { 0, 1, 8000, 16383, 65535, -1 }) {
        TERMIQ_POINT_TEMP_MEASUREMENT(&out, gray, &p);
        TERMIQ_POINT_TEMP_MEASUREMENT_C(&out, gray, &p);
    }
    for (int t : { -2730000, -200000, 0, 365000, 5500000, 2147483647 })
        TERMIQ_TEMP_MAP_TO_GRAY_C(&out, t, &p);
    return 0;
}
