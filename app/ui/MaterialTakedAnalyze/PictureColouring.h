// Colouring an opened picture as the analysis tab shows it: the analysis
// that fits its kind, the colouring's frame as an image, and the manual
// range the slider shows corrected. The tab and the renderings for reports
// take these same steps, so that both show one picture.
#pragma once

#include "MaterialTakedManager.h"

#include <QImage>

#include <memory>

namespace Zentho
{

class PicAnlyzAlgo;
struct ColorizedImage;

// Camera radiometric (3) and temperature-trailer (2) pictures have an
// analysis; plain pictures none.
std::unique_ptr<PicAnlyzAlgo> analysisForPicture(int id, int kind);

// The colouring's frame as an image of its own; a frame too short for its
// size gives an empty image.
QImage imageOfFrame(const ColorizedImage& frame);

// A manual range the slider cannot show as stored (never set, crossed,
// outside the slider's range) is stored corrected, the modified flag left
// as it was; false when the picture has no such range.
bool storeCorrectedManualRange(MaterialTakedManager& manager, int id);

// Lets `change` edit the image parameters of a picture and stores them when
// it returns true; false when there is no picture or nothing was stored.
template <typename Picture, typename Change> bool changeImageParamOf(Picture* picture, Change change)
{
    if (picture == nullptr)
        return false;
    auto param = picture->getImageParam();
    if (!change(param))
        return false;
    picture->setImageParam(param);
    return true;
}

// The same for picture `id`, a camera or a trailer picture: the two keep the
// same fields in parameter types of their own.
template <typename Change> bool changeImageParam(MaterialTakedManager& manager, int id, Change change)
{
    bool stored = false;
    manager.visitAnalysedPicture(id, [&](auto* picture) { stored = changeImageParamOf(picture, change); });
    return stored;
}

} // namespace Zentho
