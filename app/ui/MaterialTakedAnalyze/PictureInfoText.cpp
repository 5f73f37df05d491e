/*
 * Turns picture fields into the texts of the information dock and works out the size of its
 * picture column. The functions are static and keep no state, so each result depends on the
 * arguments and, for some texts, on the locale or the translation. Missing data gives a fixed
 * fallback, such as "Unknown" or zero coordinates, and not an error.
 */
#include "PictureInfoText.h"

#include "Common.h"
#include "MaterialInfo.h"

#include <QLocale>
#include <QtEndian>

namespace Zentho
{

PictureInfoText::Layout PictureInfoText::layoutFor(const QSize& dockSize)
{
    Layout layout;
    // A square dock counts as stacked.
    if (dockSize.width() > dockSize.height()) {
        layout.landscape = true;
        // The height counts as at least 200, so the preview never gets lower than 165. 35 pixels
        // are kept for the name row: an 800 x 400 dock gives a preview of 485 x 365 in a column
        // 400 high.
        const int h = qMax(dockSize.height(), 200);
        const int a = h - 35;
        const int b = static_cast<int>(a * 1.33);
        layout.columnWidth = b;
        layout.columnHeight = h;
        layout.preview = QSize(b, a);
    } else {
        const int w = dockSize.width() - 12;
        const int a = static_cast<int>(w * 0.75);
        layout.columnWidth = w;
        layout.columnHeight = a + 35;
        layout.preview = QSize(w, a);
    }
    return layout;
}

QString PictureInfoText::shootTimeText(int64_t shootTime)
{
    if (shootTime == kMissingTime)
        return tr("Unknown");
    return time64ToString(shootTime);
}

QString PictureInfoText::captureText(const QByteArray& captureTime)
{
    const QString text = compactStampToDateTime(captureTime.constData(), captureTime.size());
    // Either an empty field or a stamp that converts to nothing gives the fallback.
    if (fixedBytesToString(captureTime.constData(), captureTime.size()).isEmpty() || text.isEmpty())
        return tr("Unknown");
    return text;
}

QString PictureInfoText::resolutionText(const QSize& size)
{
    // The locale may group digits: in English, 1280 x 720 becomes "1,280*720".
    const QLocale locale;
    return QStringLiteral("%1*%2").arg(locale.toString(size.width()), locale.toString(size.height()));
}

QString PictureInfoText::temperatureRangeText(const ThermalParam& param, int tempUnit)
{
    double low = param.rangeLow;
    double high = param.rangeHigh;
    // Only the exact value 1 selects the stored bounds; any other value takes the preset.
    if (param.customRange != 1) {
        const QPair<double, double> preset = temperatureRangePreset(param.rangeMode);
        low = preset.first;
        high = preset.second;
    }
    return QStringLiteral("%1~%2 %3")
        .arg(fixedNumber(convertTemperature(low, 0, tempUnit), 1),
            fixedNumber(convertTemperature(high, 0, tempUnit), 1), temperatureUnitName(tempUnit));
}

QString PictureInfoText::colorTagText(int colorTag)
{
    // Written as they stand, in every language.
    switch (colorTag) {
    case RedTag:
        return QStringLiteral("red");
    case YellowTag:
        return QStringLiteral("yellow");
    case GreenTag:
        return QStringLiteral("green");
    default:
        return QString();
    }
}

QString PictureInfoText::altitudeText(const HotPicInfo& info, int lengthUnit)
{
    // Read as a signed number, so 4294967291 counts as -5. The converted value below is cut, not
    // rounded.
    const int metres = static_cast<int32_t>(info.paramValue130);
    const int altitude = static_cast<int>(convertLength(metres, 0, lengthUnit));
    return QLocale().toString(altitude) + QStringLiteral(" ") + lengthUnitName(lengthUnit);
}

QString PictureInfoText::coordinatesText(const HotPicInfo& info)
{
    double latitude = 0.0;
    double longitude = 0.0;
    // Two little-endian doubles, latitude first. A shorter field gives "0.0000:0.0000".
    if (info.paramBytes114.size() >= 16) {
        latitude = qFromLittleEndian<double>(info.paramBytes114.constData());
        longitude = qFromLittleEndian<double>(info.paramBytes114.constData() + 8);
    }
    return QStringLiteral("%1:%2").arg(QString::number(latitude, 'f', 4), QString::number(longitude, 'f', 4));
}

QString PictureInfoText::lensAngleText(const HotPicInfo& info)
{
    // The cast makes the byte print as a number and not as a character.
    return QStringLiteral("%1").arg(static_cast<int>(info.paramByte8));
}

QString PictureInfoText::manufacturerText(const HotPicInfo& info)
{
    // A full 32-byte field has no NUL; the read stops at the field's end.
    return fixedBytesToString(info.deviceModel.constData(), qMin(32, info.deviceModel.size()));
}

} // namespace Zentho
