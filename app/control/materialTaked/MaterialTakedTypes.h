// The records an opened picture is made of: where it came from, its sizes
// and device texts, its display settings, measurement parameters, remarks
// and the image settings of each picture kind.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Zentho
{

// Where an opened picture came from (MaterialSourceInfo::origin).
enum MaterialOrigin : uint8_t { OriginLibrary = 1, OriginPath = 2 };

// Where the measurement texts stand on the picture.
enum TextShowPos : int32_t { TextNotShown = 0, TextAlongRule = 1, TextUpperLeft = 2 };

// 1 automatic range, 2 manual range; 0 counts as automatic.
enum AgcMode : uint8_t { AgcUnset = 0, AgcAutomatic = 1, AgcManual = 2 };

struct MaterialSourceInfo {
    int32_t materialId = 0; // 0 when opened from a path
    QByteArray name;
    QByteArray path;
    int32_t type = 0;
    int64_t shootTime = 0;
    int64_t modifyTime = 0;
    uint32_t fileSize = 0;
    uint8_t origin = 0;
};

struct TakedPicInfo {
    QByteArray deviceModel;
    QByteArray deviceSerial;
    QSize thermalImageSize { 0, 0 };
    QSize rawFrameSize { 0, 0 };
    QSize analysisFrameSize { 0, 0 };
    QSize visibleImageSize { 0, 0 };
};

// Which temperatures the rule labels show.
struct ShowTemp {
    uint8_t showMax = 1;
    uint8_t showMin = 0;
    uint8_t showAvg = 0;
    uint8_t showCenter = 0; // the tool bar's fourth temperature item
};

// The analysis's colouring: modes 0 to 14 the palettes, 15 low-temperature,
// 16 high-temperature, 17 interval and 18 heat-preservation highlight, 19 no
// highlight. Mode 15 uses only the lower threshold, 16 only the upper, 17 and
// 18 both (degrees Celsius).
struct PseudoColorMode {
    int mode = 0;
    float upperThreshold = 0.0f;
    float lowerThreshold = 0.0f;
};

struct ThermalParam {
    float emissivity = 0.0f;
    float ambientTemp = 0.0f; // degrees Celsius
    float distance = 0.0f; // metres
    float humidity = 0.0f;
    float reflectedTemp = 0.0f; // degrees Celsius
    uint8_t rangeMode = 0;
    uint8_t customRange = 0; // 1: rangeLow..rangeHigh replaces the preset
    float rangeLow = 0.0f;
    float rangeHigh = 0.0f;
};

struct TextRemarkInfo {
    // Trailer pictures' remarks and remarks edited by the user are 7.
    static constexpr int32_t EditedCharacterSet = 7;

    int32_t characterSet = 0;
    QByteArray text; // shown and edited as UTF-8
};

// The information block of a temperature-trailer picture.
struct HotPicInfo {
    uint16_t infoWord = 0;
    QByteArray captureTime; // "yyyyMMddhhmmss", 14 bytes
    uint8_t paramByte8 = 0;
    QByteArray deviceModel; // 32 bytes
    QByteArray paramBytes114; // 16 bytes
    uint32_t paramValue130 = 0;
    QByteArray extra;
    uint8_t reserved[64] = {};
};

struct HotImageParam {
    uint8_t agcMode = AgcAutomatic;
    float manualHigh = 0.0f;
    float manualLow = 0.0f;
    uint8_t colorCode = 0; // palette code, or the highlight code when highlightOn
    uint8_t highlightOn = 0;
    float threshold1 = 0.0f;
    float threshold2 = 0.0f;
};

struct OfflineImageParam {
    // The first bytes of the picture's fusion parameter block, as stored.
    static constexpr int FusionParamsLength = 356;
    static constexpr int DisplayModeOffset = 236;
    static constexpr int PipRectOffset = 240;

    uint8_t agcMode = 0;
    float manualHigh = 0.0f;
    float manualLow = 0.0f;
    float autoHigh = 0.0f;
    int32_t autoHighState = 0;
    float autoLow = 0.0f;
    int32_t autoLowState = 0;
    uint8_t colorCode = 0;
    uint8_t highlightOn = 0;
    float threshold1 = 0.0f;
    float threshold2 = 0.0f;
    QByteArray fusionParams { FusionParamsLength, '\0' };

    // 1 thermal, 2 visible, 3 fusion, 4 picture in picture.
    int32_t displayMode() const;
    void setDisplayMode(int32_t mode);
    QRect pipRect() const;
};

struct VoiceRemarkInfo {
    // The first three bytes are the picture file's audio description.
    uint8_t header[8] = {};
    QByteArray audio;
};

// The text the picture information shows for a lens code; empty for codes
// without one.
QString lensCodeText(int lensCode);

// Whether a measurement parameter read from a picture can be measured with:
// an emissivity in (0, 1], a distance that is not negative, a humidity of 0
// to 100 percent, temperatures above absolute zero; every value finite. A
// garbled parameter block gives values outside them, which are shown as
// invalid rather than passed off as the picture's own.
bool isValidEmissivity(double emissivity);
bool isValidDistance(double metres);
bool isValidHumidity(double percent);
bool isValidTemperature(double celsius);
// Whether every parameter of the picture is valid by the rules above.
bool isValidThermalParam(const ThermalParam& param);

} // namespace Zentho
