// The temperature range an opened picture's colours are spread over, as the
// palette bar shows it and a report prints it beside the picture.
#pragma once

#include <cstdint>

namespace Zentho
{

class MaterialTakedManager;
struct OfflineImageParam;

struct ColouringRange {
    // False for pictures without temperatures (plain pictures, closed ones):
    // they have no range to show.
    bool known = false;
    // The user's manual range; otherwise the automatic one the image
    // pipeline coloured with.
    bool manual = false;
    float low = 0.0f; // degrees Celsius
    float high = 0.0f;
    // Range states of the ends (0 within the calibration; 1 to 3 as the
    // measurement reports them): only the automatic range has any.
    int32_t lowState = 0;
    int32_t highState = 0;
};

// The range of the picture open under materialId: the manual range when
// the picture is in manual gain mode, else the automatic one. Gain mode 0
// counts as automatic, as every other reader of the mode takes it.
ColouringRange colouringRange(const MaterialTakedManager& manager, int32_t materialId);

// The automatic range of the picture, whatever its gain mode: the window the
// image pipeline read back for a camera picture (the whole picture's span
// until it has one), the whole picture's span for a trailer picture.
ColouringRange automaticRange(const MaterialTakedManager& manager, int32_t materialId);

// Whether an end of a camera picture's manual range is the end of the
// automatic range it was taken over from, one outside the measurement range
// (range state not 0). No temperature the calibration maps stands for such
// an end, so it keeps colouring with the automatic window's end and shows
// its state, until the user sets the end.
bool manualLowFollowsAutomatic(const OfflineImageParam& param);
bool manualHighFollowsAutomatic(const OfflineImageParam& param);

} // namespace Zentho
