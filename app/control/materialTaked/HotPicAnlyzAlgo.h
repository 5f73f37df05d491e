// Analysis of a temperature-trailer picture, whose data is a matrix of
// temperatures in degrees Celsius.
#pragma once

#include "PicAnlyzAlgo.h"

namespace Zentho
{

class HotPicMaterialTaked;

class HotPicAnlyzAlgo : public PicAnlyzAlgo
{
public:
    explicit HotPicAnlyzAlgo(int32_t materialIndex);
    ~HotPicAnlyzAlgo() override;

    bool measureRule(int ruleId) override;
    bool measureAllRules() override;
    bool getPointTemp(float& temperature, int& rangeState, int x, int y) override;
    // Trailer pictures have no gray-to-temperature mapping: always false.
    bool grayToTemp(float& temperature, int gray) override;
    bool processImage() override;
    bool colorizeImage(ColorizedImage& out) override;

private:
    HotPicMaterialTaked* picture() const;
};

} // namespace Zentho
