// Analysis of a camera radiometric picture, whose data is 14-bit gray values
// turned into temperatures through the picture's calibration record.
#pragma once

#include "PicAnlyzAlgo.h"

namespace Zentho
{

class OfflinePicMaterialTaked;

class OfflinePicAnlyzAlgo : public PicAnlyzAlgo
{
public:
    explicit OfflinePicAnlyzAlgo(int32_t materialIndex);
    ~OfflinePicAnlyzAlgo() override;

    bool measureRule(int ruleId) override;
    bool measureAllRules() override;
    bool getPointTemp(float& temperature, int& rangeState, int x, int y) override;
    bool grayToTemp(float& temperature, int gray) override;
    bool processImage() override;
    bool colorizeImage(ColorizedImage& out) override;

private:
    OfflinePicMaterialTaked* picture() const;
};

} // namespace Zentho
