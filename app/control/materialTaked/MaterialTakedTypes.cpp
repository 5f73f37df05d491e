// Byte access into the stored fusion block and the lens texts.
#include "MaterialTakedTypes.h"

#include "Common.h"

#include <QtEndian>

#include <cmath>

namespace Zentho
{

namespace
{

// Reads a little-endian value on any host. A block too short to hold all four bytes gives 0
// instead of a read past its end: with 356 bytes, 352 is the last offset that is read.
int32_t readBlockValue(const QByteArray& block, int offset)
{
    if (offset < 0 || offset + 4 > block.size())
        return 0;
    return qFromLittleEndian<qint32>(block.constData() + offset);
}

} // namespace

int32_t OfflineImageParam::displayMode() const
{
    return readBlockValue(fusionParams, DisplayModeOffset);
}

// Pads a short block with zeros first, so that bytes 236 to 239 exist; a longer block keeps its
// extra bytes, and the other fields stay as stored.
void OfflineImageParam::setDisplayMode(int32_t mode)
{
    if (fusionParams.size() < FusionParamsLength)
        fusionParams.append(QByteArray(FusionParamsLength - fusionParams.size(), '\0'));
    char bytes[4];
    qToLittleEndian<qint32>(mode, bytes);
    fusionParams.replace(DisplayModeOffset, 4, bytes, 4);
}

// The values at 240, 244, 248 and 252 are x, y, width and height, unchecked here; colorizeImage
// clamps them to the frame before copying rows.
QRect OfflineImageParam::pipRect() const
{
    return QRect(readBlockValue(fusionParams, PipRectOffset), readBlockValue(fusionParams, PipRectOffset + 4),
        readBlockValue(fusionParams, PipRectOffset + 8), readBlockValue(fusionParams, PipRectOffset + 12));
}

QString lensCodeText(int lensCode)
{
    switch (lensCode) {
    case 1:
        return QStringLiteral("25 mm");
    case 2:
        return QStringLiteral("50 mm");
    case 3:
        return QStringLiteral("75 mm");
    case 4:
        return QStringLiteral("100 mm");
    case 5:
        return QStringLiteral("150 mm");
    case 6:
        return QStringLiteral("25~100 mm");
    case 7:
        return QStringLiteral("25~50 mm");
    default:
        return QString();
    }
}

bool isValidEmissivity(double emissivity)
{
    // NaN fails both comparisons and infinity the upper one, so no finiteness test is needed.
    return emissivity > 0.0 && emissivity <= 1.0;
}

bool isValidDistance(double metres)
{
    // Infinity would pass the comparison alone.
    return std::isfinite(metres) && metres >= 0.0;
}

bool isValidHumidity(double percent)
{
    return percent >= 0.0 && percent <= 100.0;
}

bool isValidTemperature(double celsius)
{
    return std::isfinite(celsius) && celsius > -kKelvinOffset;
}

// The range fields are not checked. A default-constructed record fails, its emissivity being 0.
bool isValidThermalParam(const ThermalParam& param)
{
    return isValidEmissivity(param.emissivity) && isValidDistance(param.distance)
        && isValidHumidity(param.humidity) && isValidTemperature(param.ambientTemp)
        && isValidTemperature(param.reflectedTemp);
}

} // namespace Zentho
