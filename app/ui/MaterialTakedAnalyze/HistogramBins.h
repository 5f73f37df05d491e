// The bins of a temperature histogram: equal-width bins between the
// smallest and the largest finite value, and the count of each.
#pragma once

#include <QVector>

namespace Zentho
{

struct HistogramBins {
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    QVector<double> counts;

    // False when the list holds no finite value: there is nothing to bin.
    // Values that are not finite (damaged pictures) are skipped. All equal
    // values span [value, value + 100]; the maximum falls into the last bin.
    static bool compute(const QVector<double>& values, int binCount, HistogramBins& bins);
};

} // namespace Zentho
