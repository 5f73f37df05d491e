// The range an opened picture is coloured with, read the way the image
// pipeline reads the gain settings.
#include "ColouringRange.h"

#include "Common.h"
#include "MaterialTakedManager.h"

#include <type_traits>

namespace Zentho
{

namespace
{

// Rule 0 measures the whole picture: its extremes with their states.
ColouringRange wholePictureRange(const MaterialTaked& picture)
{
    ColouringRange range;
    range.known = true;
    if (const Rule* whole = picture.getRule(0)) {
        const RuleResult result = whole->getRuleResult();
        range.low = result.minTemp;
        range.lowState = result.minRangeState;
        range.high = result.maxTemp;
        range.highState = result.maxRangeState;
    }
    return range;
}

ColouringRange manualRange(float low, float high)
{
    ColouringRange range;
    range.known = true;
    range.manual = true;
    range.low = low;
    range.high = high;
    return range;
}

// The automatic range of one open measured picture.
template <typename Picture> ColouringRange automaticRangeOf(const Picture& picture)
{
    if constexpr (std::is_same_v<Picture, OfflinePicMaterialTaked>) {
        const OfflineImageParam param = picture.getImageParam();
        // The pipeline reads its automatic window back into autoLow/autoHigh
        // whenever it colours automatically; until it has (or when it could
        // not), the whole picture's span is the nearest the colours come to.
        if (!(param.autoLow < param.autoHigh))
            return wholePictureRange(picture);
        ColouringRange range;
        range.known = true;
        range.low = param.autoLow;
        range.lowState = param.autoLowState;
        range.high = param.autoHigh;
        range.highState = param.autoHighState;
        return range;
    } else {
        // The pipeline's automatic limits of a trailer picture are rule 0's.
        return wholePictureRange(picture);
    }
}

} // namespace

ColouringRange colouringRange(const MaterialTakedManager& manager, int32_t materialId)
{
    ColouringRange range;
    manager.visitAnalysedPicture(materialId, [&range](const auto* picture) {
        const auto param = picture->getImageParam();
        if (param.agcMode != AgcManual) {
            range = automaticRangeOf(*picture);
            return;
        }
        range = manualRange(param.manualLow, param.manualHigh);
        if constexpr (std::is_same_v<std::decay_t<decltype(*picture)>, OfflinePicMaterialTaked>) {
            if (manualLowFollowsAutomatic(param))
                range.lowState = param.autoLowState;
            if (manualHighFollowsAutomatic(param))
                range.highState = param.autoHighState;
        }
    });
    return range;
}

bool manualLowFollowsAutomatic(const OfflineImageParam& param)
{
    return param.agcMode == AgcManual && param.autoLowState != 0 && param.autoLowState != UnmeasurableState
        && param.manualLow == param.autoLow;
}

bool manualHighFollowsAutomatic(const OfflineImageParam& param)
{
    return param.agcMode == AgcManual && param.autoHighState != 0 && param.autoHighState != UnmeasurableState
        && param.manualHigh == param.autoHigh;
}

ColouringRange automaticRange(const MaterialTakedManager& manager, int32_t materialId)
{
    ColouringRange range;
    manager.visitAnalysedPicture(materialId, [&range](const auto* picture) { range = automaticRangeOf(*picture); });
    return range;
}

} // namespace Zentho
