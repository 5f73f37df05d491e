// Gray values to temperatures for the measurement of radiometric pictures.
#include "GrayTemperatures.h"

#include "LastError.h"

#include <cmath>
#include <limits>

namespace Zentho
{

namespace
{

constexpr int32_t OutOfCalibration = 0xE10113;
// Tables cover the 14-bit grays of the detector; any other value is
// converted on its own.
constexpr int GrayCount = 16384;

// Exact comparison without tolerance: the smallest change in a parameter leads to a table of its
// own.
bool sameParameters(const TermiqPointParam& a, const TermiqPointParam& b)
{
    return a.width == b.width && a.height == b.height && a.ambientTemp == b.ambientTemp
        && a.reflectedTemp == b.reflectedTemp && a.humidity == b.humidity && a.distance == b.distance
        && a.emissivity == b.emissivity && a.calibrationLength == b.calibrationLength
        && a.calibration == b.calibration && a.extraData == b.extraData && a.extraLength == b.extraLength;
}

// The library answers in ten-thousandths of a degree: 365000 is 36.5. Parameter and range errors
// still count as a reading and use its output; a calibration error also sets the last error. t is
// written only on success.
bool convert(const TermiqPointParam& param, int gray, double& t)
{
    int out = 0;
    if (!TERMIQ_POINT_TEMP_MEASUREMENT(&out, gray, &param)) {
        const int code = TERMIQ_GET_LAST_ERROR_CODE();
        if (code == TERMIQ_ERR_CALIBRATION) {
            Plexo::setLastError(Plexo::Category(5), Plexo::Code(OutOfCalibration));
            return false;
        }
        if (code != TERMIQ_ERR_PARAM && code != TERMIQ_ERR_BELOW_RANGE && code != TERMIQ_ERR_ABOVE_RANGE)
            return false;
    }
    t = out / 10000.0;
    return true;
}

} // namespace

// NaN marks a gray not converted yet, so a new table costs no library calls. Callers hold the
// returned reference only while no further table is added.
GrayTemperatures::Table& GrayTemperatures::tableOf(const TermiqPointParam& param)
{
    for (Table& table : m_tables) {
        if (sameParameters(table.param, param))
            return table;
    }
    m_tables.push_back({ param, std::vector<double>(GrayCount, std::numeric_limits<double>::quiet_NaN()) });
    return m_tables.back();
}

bool GrayTemperatures::temperature(const TermiqPointParam& param, int gray, double& t)
{
    if (gray < 0 || gray >= GrayCount)
        return convert(param, gray, t);
    double& known = tableOf(param).temps[static_cast<size_t>(gray)];
    // Converts straight into the table. A failure leaves the NaN in place, so the next call tries
    // again.
    if (std::isnan(known) && !convert(param, gray, known))
        return false;
    t = known;
    return true;
}

// Converts each distinct gray once and weights it by its count: 100, 100, 103 gives counts 2, 0,
// 0, 1 and the mean (2 * t(100) + t(103)) / 3.
bool GrayTemperatures::meanTemperature(
    const TermiqPointParam& param, const unsigned short* values, int count, int lo, int hi, double& mean)
{
    if (count <= 0 || lo > hi)
        return false;
    // A histogram of the region over its own gray span; a value outside the
    // span given widens it.
    m_counts.assign(static_cast<size_t>(hi - lo + 1), 0u);
    const unsigned span = static_cast<unsigned>(hi - lo);
    for (int i = 0; i < count; ++i) {
        // A value below lo wraps to a huge unsigned number, so the one comparison catches both
        // sides: 98 with lo 100 becomes 4294967294.
        const unsigned at = static_cast<unsigned>(values[i] - lo);
        if (at > span) {
            int wideLo = lo, wideHi = hi;
            for (int j = 0; j < count; ++j) {
                wideLo = values[j] < wideLo ? values[j] : wideLo;
                wideHi = values[j] > wideHi ? values[j] : wideHi;
            }
            // The widened span holds every value, so this repeats once at most; the histogram is
            // started afresh there.
            return meanTemperature(param, values, count, wideLo, wideHi, mean);
        }
        ++m_counts[at];
    }
    Table& table = tableOf(param);
    double sum = 0;
    for (int g = lo; g <= hi; ++g) {
        const unsigned n = m_counts[static_cast<size_t>(g - lo)];
        // Besides saving conversions, this skips grays below 0 before they could index the table,
        // as no unsigned value is counted there.
        if (n == 0)
            continue;
        double t = 0;
        if (g < GrayCount) {
            double& known = table.temps[static_cast<size_t>(g)];
            if (std::isnan(known) && !convert(param, g, known))
                return false;
            t = known;
        } else if (!convert(param, g, t)) {
            // One gray that cannot be converted fails the whole mean, which is then left
            // unwritten.
            return false;
        }
        sum += n * t;
    }
    mean = sum / count;
    return true;
}

} // namespace Zentho
