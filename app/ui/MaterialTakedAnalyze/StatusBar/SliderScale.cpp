/*
 * Converts between precision indexes, scales, decimal places and the slider's scaled integers.
 */
#include "SliderScale.h"

#include <QMap>

#include <cmath>
#include <limits>

namespace Zentho
{

int scaleForPrecision(int precisionIndex)
{
    static const int kScales[] = { 1, 10, 100, 1000, 10000, 100000, 1000000 };
    if (precisionIndex < 0 || precisionIndex > 6)
        return 0;
    return kScales[precisionIndex];
}

int decimalsForScale(int scale)
{
    // Built once, on first use; the initialisation of a local static is thread-safe.
    static const QMap<int, int> kDecimals = [] {
        QMap<int, int> map;
        // Wider than int because the loop's last step reaches 10^10; the largest key stored, 10^9,
        // still fits.
        qint64 scale = 1;
        for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10)
            map.insert(static_cast<int>(scale), decimals);
        return map;
    }();
    return kDecimals.value(scale, 0);
}

int scaledToInt(double value)
{
    // NaN and out-of-range values are caught first, since casting them to int is undefined. The
    // rest is cut towards zero: 205.7 gives 205 and -205.7 gives -205.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(value));
}

} // namespace Zentho
