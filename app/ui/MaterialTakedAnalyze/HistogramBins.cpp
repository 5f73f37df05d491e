// Binning of a rule's temperatures for the histogram.
#include "HistogramBins.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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
    // Neighbouring pixels mostly fall into one bin; counting into four
    // interleaved tables keeps each increment from waiting on the one before.
    constexpr int kLanes = 4;
    std::vector<uint32_t> lanes(size_t(binCount) * kLanes, 0);
    const double step = bins.step;
    const double last = binCount;
    const double* data = values.constData();
    const int size = values.size();
    for (int k = 0; k < size; ++k) {
        const double v = data[k];
        if (!std::isfinite(v))
            continue;
        // Never negative, so truncation is the floor. The maximum, and a
        // place that is not a number (only a span too wide for a double
        // gives one), go to the last bin; converting either to int would be
        // undefined.
        const double position = (v - low) / step;
        const int i = position < last ? int(position) : binCount - 1;
        ++lanes[size_t(i) * kLanes + size_t(k % kLanes)];
    }
    for (int i = 0; i < binCount; ++i) {
        const uint32_t* lane = &lanes[size_t(i) * kLanes];
        bins.counts[i] = double(lane[0]) + lane[1] + lane[2] + lane[3];
    }
    return true;
}

} // namespace Zentho
