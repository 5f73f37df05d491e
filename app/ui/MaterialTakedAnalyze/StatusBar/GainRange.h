// What the status bar's range slider shows for a picture: its range, the
// marked band of the picture's own temperatures, and the manual gain range,
// corrected so that it fits. Everything but the stored bounds is in the
// user's temperature unit. The corrected bounds are written when the user
// takes the manual range; a picture shown in manual range is coloured with
// them too (the work area's takeCorrectedManualRange), still unmodified.
#pragma once

#include "MaterialTakedTypes.h"

namespace Zentho
{

class MaterialTakedManager;

class GainRange
{
public:
    // The least distance between the two bounds, in the user's unit.
    static constexpr double MinimumSpan = 0.5;

    double lower = 0.0;
    double upper = 0.0;
    double lowMark = 0.0;
    double highMark = 0.0;
    double low = 0.0;
    double high = 0.0;
    // The bounds to write when the user takes the manual range, in degrees
    // Celsius; store is set when they differ from the stored ones.
    bool store = false;
    double storedLow = 0.0;
    double storedHigh = 0.0;

    // A camera picture: measured minimum and maximum of the whole picture
    // and the stored bounds in degrees Celsius; relevance 1 ranges around
    // the measured span, 0 uses the camera's range.
    static GainRange forCamera(double minimum, double maximum, int relevance, const ThermalParam& thermal,
        double storedLow, double storedHigh, int tempUnit);
    // A trailer picture: always around the measured span; stored bounds
    // less than 0.5 degrees apart or crossed are replaced by the measured
    // span.
    static GainRange forTrailer(double minimum, double maximum, double storedLow, double storedHigh, int tempUnit);
    // The range of an opened camera or trailer picture. A manual range that
    // was never set (both 0) or cannot be used (low not below high) starts
    // from the automatic range the picture is shown with, so that switching
    // to the manual range changes nothing until the user moves it.
    static GainRange forPicture(const MaterialTakedManager& manager, int materialId, int relevance, int tempUnit);
};

} // namespace Zentho
