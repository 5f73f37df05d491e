// Binning of a rule's temperatures for the histogram.
#include "HistogramBins.h"

#include <cmath>
#include <limits>

namespace Zentho
{

bool HistogramBins::compute(const QVector<double>& values, int binCount, HistogramBins& bins)
{
    if (binCount <= 0)
        return false;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (!std::isfinite(low))
        return false;
    if (high == low)
        high = low + 100.0;
    bins.minimum = low;
    bins.maximum = high;
    bins.step = (high - low) / binCount;
    bins.counts = QVector<double>(binCount, 0.0);
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        const double position = std::floor((v - low) / bins.step);
        // Only a span too wide for a double gets here without a finite
        // place; converting that to int would be undefined.
        if (!std::isfinite(position))
            continue;
        int i = position >= binCount ? binCount : int(position);
        if (i == binCount)
            i = binCount - 1;
        if (i >= 0 && i < binCount)
            bins.counts[i] += 1.0;
    }
    return true;
}

} // namespace Zentho
