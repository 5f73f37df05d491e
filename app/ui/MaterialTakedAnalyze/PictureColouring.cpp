#include "PictureColouring.h"

#include "GainRange.h"
#include "HotPicAnlyzAlgo.h"
#include "InternationalSetting.h"
#include "OfflinePicAnlyzAlgo.h"

namespace Zentho
{

std::unique_ptr<PicAnlyzAlgo> analysisForPicture(int id, int kind)
{
    if (kind == MaterialTakedManager::RadiometricTaked)
        return std::make_unique<OfflinePicAnlyzAlgo>(id);
    if (kind == MaterialTakedManager::TrailerTaked)
        return std::make_unique<HotPicAnlyzAlgo>(id);
    return nullptr;
}

// The rows are packed 3 × w bytes, so the stride is given (a QImage assumes
// 4-byte aligned rows). The image reads the frame's bytes where they are,
// through a shared copy of the byte array that lives as long as the image
// and stays when the frame goes: nothing is copied unless the image is
// changed.
QImage imageOfFrame(const ColorizedImage& frame)
{
    const int width = frame.width;
    const int height = frame.height;
    if (width == 0 || height == 0 || frame.pixels.size() < qint64(width) * height * 3)
        return QImage();
    auto* bytes = new QByteArray(frame.pixels);
    return QImage(
        reinterpret_cast<const uchar*>(bytes->constData()), width, height, width * 3, QImage::Format_RGB888,
        [](void* kept) { delete static_cast<QByteArray*>(kept); }, bytes);
}

bool storeCorrectedManualRange(MaterialTakedManager& manager, int id)
{
    MaterialTaked* picture = manager.analysedPicture(id);
    if (picture == nullptr)
        return false;
    const InternationalSetting international;
    const GainRange range
        = GainRange::forPicture(manager, id, international.tempRangeRelevance(), international.tempUnit());
    const bool modified = picture->isModified();
    const bool corrected = changeImageParam(manager, id, [&range](auto& param) {
        if (param.agcMode != AgcManual || !range.store)
            return false;
        param.manualLow = float(range.storedLow);
        param.manualHigh = float(range.storedHigh);
        return true;
    });
    if (!corrected)
        return false;
    picture->setModified(modified);
    return true;
}

} // namespace Zentho
