// Temperatures of the gray values of a radiometric picture's measurement:
// each distinct gray is converted once per set of conversion parameters, and
// a region's average is the mean of its pixels' temperatures.
#pragma once

#include "Termiq.h"

#include <vector>

namespace Zentho
{

class GrayTemperatures
{
public:
    // The measurement conversion of one gray: the library's codes 3, 12 and
    // 13 keep the value it leaves, 11 sets the last error; false ends the
    // measurement.
    bool temperature(const TermiqPointParam& param, int gray, double& t);

    // The mean of the temperatures of count gray values, expected within
    // lo..hi: each distinct gray converted once and weighted by its count.
    bool meanTemperature(
        const TermiqPointParam& param, const unsigned short* values, int count, int lo, int hi, double& mean);

private:
    struct Table {
        TermiqPointParam param;
        std::vector<double> temps; // NaN until converted
    };

    Table& tableOf(const TermiqPointParam& param);

    std::vector<Table> m_tables;
    std::vector<unsigned> m_counts;
};

} // namespace Zentho
