// The range an opened picture is coloured with, read the way the image
// pipeline reads the gain settings.
#include "ColouringRange.h"

#include "MaterialTakedManager.h"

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

} // namespace

ColouringRange colouringRange(const MaterialTakedManager& manager, int32_t materialId)
{
    ColouringRange manual;
    manager.visitAnalysedPicture(materialId, [&manual](const auto* picture) {
        const auto param = picture->getImageParam();
        if (param.agcMode == AgcManual)
            manual = manualRange(param.manualLow, param.manualHigh);
    });
    return manual.known ? manual : automaticRange(manager, materialId);
}

ColouringRange automaticRange(const MaterialTakedManager& manager, int32_t materialId)
{
    switch (manager.getMaterialTakedType(materialId)) {
    case MaterialTakedManager::RadiometricTaked: {
        const OfflinePicMaterialTaked* picture = manager.getOfflinePicMaterialTaked(materialId);
        if (picture == nullptr)
            return ColouringRange();
        const OfflineImageParam param = picture->getImageParam();
        // The pipeline reads its automatic window back into autoLow/autoHigh
        // whenever it colours automatically; until it has (or when it could
        // not), the whole picture's span is the nearest the colours come to.
        if (!(param.autoLow < param.autoHigh))
            return wholePictureRange(*picture);
        ColouringRange range;
        range.known = true;
        range.low = param.autoLow;
        range.lowState = param.autoLowState;
        range.high = param.autoHigh;
        range.highState = param.autoHighState;
        return range;
    }
    case MaterialTakedManager::TrailerTaked: {
        // The pipeline's automatic limits of a trailer picture are rule 0's.
        const HotPicMaterialTaked* picture = manager.getHotPicMaterialTaked(materialId);
        return picture ? wholePictureRange(*picture) : ColouringRange();
    }
    default:
        return ColouringRange();
    }
}

} // namespace Zentho
