// The texts and the shape-dependent geometry of the picture information
// dock, kept apart from the widget so they can be checked on their own.
#pragma once

#include "MaterialTakedTypes.h"

#include <QCoreApplication>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Zentho
{

class PictureInfoText
{
    Q_DECLARE_TR_FUNCTIONS(Zentho::PictureInfoDock)

public:
    // The picture column for a dock size: beside the data when the dock is
    // wider than high, above it otherwise.
    struct Layout {
        bool landscape = false;
        int columnWidth = 0;
        int columnHeight = 0;
        QSize preview;
    };
    static Layout layoutFor(const QSize& dockSize);

    // A camera picture's capture time (seconds since 1970, UTC) in local time,
    // or the "Unknown" text for the no-time value.
    static QString shootTimeText(int64_t shootTime);
    // A trailer picture's "yyyyMMddhhmmss" capture text as
    // "yyyy-MM-dd hh:mm:ss"; an empty (all NUL) text is "Unknown".
    static QString captureText(const QByteArray& captureTime);
    static QString resolutionText(const QSize& size);
    // The measurement range in the unit: the custom range or the preset of
    // the range mode.
    static QString temperatureRangeText(const ThermalParam& param, int tempUnit);
    static QString colorTagText(int colorTag);

    // Fields of a trailer picture's information block.
    static QString altitudeText(const HotPicInfo& info, int lengthUnit);
    static QString coordinatesText(const HotPicInfo& info);
    static QString lensAngleText(const HotPicInfo& info);
    static QString manufacturerText(const HotPicInfo& info);
};

} // namespace Zentho
