// Gray/temperature conversions of a trailer picture.
#include "HotPicMaterialTaked.h"

#include <cmath>
#include <limits>

namespace Zentho
{

HotPicMaterialTaked::HotPicMaterialTaked(const TakedPicInfo& picInfo)
    : MaterialTaked(picInfo)
{
}

HotPicMaterialTaked::~HotPicMaterialTaked() = default;

bool HotPicMaterialTaked::grayScaling(double& step, double& low) const
{
    const Rule* rule0 = getRule(0);
    if (!rule0)
        return false;
    const RuleResult result = rule0->getRuleResult();
    if (result.values.isEmpty())
        return false;
    const double max = result.maxTemp;
    const double min = result.minTemp;
    const double half = (max - min) * 0.5;
    const double lo = min - half;
    const double hi = max + half;
    // A uniform picture (no span) or a span beyond 16384 degrees leaves no
    // whole number of gray levels per degree; NaN fails the same tests.
    const double levels = 16384.0 / (hi - lo);
    if (!(levels >= 1.0) || !std::isfinite(levels))
        return false;
    step = std::floor(levels);
    low = lo;
    return true;
}

float HotPicMaterialTaked::grayToTemp(uint16_t gray) const
{
    double step = 0.0;
    double low = 0.0;
    if (!grayScaling(step, low))
        return NoTemperature;
    // A whole-number quotient here would put every result on a 10-degree grid.
    const float quotient = static_cast<float>(gray / step);
    return quotient / m_grayScale + static_cast<float>(low);
}

int32_t HotPicMaterialTaked::tempToGray(float temp) const
{
    double step = 0.0;
    double low = 0.0;
    if (!grayScaling(step, low))
        return NoGray;
    const float gray = static_cast<float>(step) * (temp - static_cast<float>(low)) * m_grayScale;
    // A temperature far outside any range has no gray value.
    if (!std::isfinite(gray) || gray <= static_cast<float>(std::numeric_limits<int32_t>::min())
        || gray >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return NoGray;
    return static_cast<int32_t>(gray);
}

} // namespace Zentho
