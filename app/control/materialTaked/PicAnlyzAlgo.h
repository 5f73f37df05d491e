// The analysis of one opened picture: rule measurement, the temperature
// under a point, the 8-bit image of the picture and its colouring. Each kind
// looks its picture up anew on every call through the opened-picture manager.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace Zentho
{

// The RGB image colouring yields: R, G, B per pixel, rows back to back.
struct ColorizedImage {
    uint32_t byteLength = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    float bytesPerPixel = 0.0f;
    uint8_t format = 0; // Imaqon frame code; 8 is 24-bit RGB
    QByteArray pixels;
};

class PicAnlyzAlgo
{
public:
    explicit PicAnlyzAlgo(int32_t materialIndex);
    virtual ~PicAnlyzAlgo();

    PicAnlyzAlgo(const PicAnlyzAlgo&) = delete;
    PicAnlyzAlgo& operator=(const PicAnlyzAlgo&) = delete;

    virtual bool measureRule(int ruleId) = 0;
    virtual bool measureAllRules() = 0;
    // x, y in pixels of the shown picture.
    virtual bool getPointTemp(float& temperature, int& rangeState, int x, int y) = 0;
    virtual bool grayToTemp(float& temperature, int gray) = 0;
    virtual bool processImage() = 0;
    virtual bool colorizeImage(ColorizedImage& out) = 0;

protected:
    int32_t m_materialIndex;
};

} // namespace Zentho
