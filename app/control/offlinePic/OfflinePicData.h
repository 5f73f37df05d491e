// The in-memory model of one camera radiometric picture: what the picture-file
// adapter reads from a container and writes back into one.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>

namespace Zentho
{

// Rule attributes the container does not carry; the opened-picture manager
// keeps its own settings there.
struct OfflinePicRuleAttributes {
    quint8 bytes[16] = {};
    qint32 first = 0;
    qint32 second = 0;
};

// What every rule item has. Coordinates are in thousandths of the picture.
struct OfflinePicRule {
    quint8 flag = 0;
    QString name;
    double emissivity = 0.97;
    double distance = 1.0;
    double reflectedTemp = 20.0;
    quint8 labelFlags[3] = {};
    OfflinePicRuleAttributes attributes[3];
};

struct OfflinePicPointRule : OfflinePicRule {
    QPointF point;
};

struct OfflinePicLineRule : OfflinePicRule {
    QPointF start;
    QPointF end;
};

// Rectangles, ellipses and circles: ellipses and circles by their bounding rectangle.
struct OfflinePicAreaRule : OfflinePicRule {
    QRectF rect;
};

struct OfflinePicPolygonRule : OfflinePicRule {
    QVector<QPointF> points;
};

struct OfflinePicData {
    // Bytes 0 to 355 of the matching block, in file order.
    static constexpr int FusionParamsLength = 356;
    static constexpr int DisplayModeOffset = 236;

    OfflinePicData()
        : fusionParams(FusionParamsLength, '\0')
    {
        // A fresh model shows the thermal picture: display mode 1, a
        // little-endian u32.
        fusionParams[DisplayModeOffset] = 1;
    }

    quint8 hasThermalJpeg = 0;
    quint8 hasVisibleJpeg = 0;
    quint8 hasRawData = 0;
    quint8 hasTempParam = 0;
    quint8 hasDeviceInfo = 0;
    quint8 hasFusionParams = 0; // only with a visible JPEG
    quint8 hasVoiceRemark = 0;
    quint8 hasTextRemark = 0;
    quint8 hasCalibration = 0;

    QByteArray thermalJpeg;
    QByteArray visibleNv16;
    QByteArray visibleJpeg;

    // All raw-data bytes as samples: the gray frame (width x (height + 2))
    // and any temperature data behind it.
    QVector<quint16> rawMatrix;
    // displaySize.width() x (displaySize.height() + 2) samples.
    QVector<quint16> displayMatrix;

    QSize thermalSize { 0, 0 };
    QSize rawSize { 0, 0 };
    QSize displaySize { 0, 0 };
    QSize visibleSize { 0, 0 };

    quint8 rangeCode = 0;
    float emissivity = 0.0f;
    float enviro_temp = 0.0f;
    float humidity = 0.0f;
    float correct_temp = 0.0f;
    float reflectedTemp = 0.0f;
    float distance = 0.0f;
    int paramByte4 = 0;
    int paramByte9 = 0;

    quint8 tempRangeFlag = 0;
    float rangeHighTemp = 0.0f;
    float rangeLowTemp = 0.0f;

    // Label flags of the whole-picture rule.
    bool showMax = false;
    bool showMin = false;
    bool showCenter = false;
    std::array<int, 6> ruleSettings { { 10, 10, 10, 10, 10, 10 } };
    QVector<OfflinePicPointRule> pointRules;
    QVector<OfflinePicLineRule> lineRules;
    QVector<OfflinePicAreaRule> rectangleRules;
    QVector<OfflinePicAreaRule> ellipseRules;
    QVector<OfflinePicAreaRule> circleRules;
    QVector<OfflinePicPolygonRule> polygonRules;

    quint8 agcMode = 0;
    float agcHighTemp = 0.0f;
    float agcLowTemp = 0.0f;

    QByteArray fusionParams;

    int highlightCode = 0;
    int paletteCode = 13;
    double highlightLowTemp = 0.0;
    double highlightHighTemp = 0.0;

    QString deviceModel;
    QString deviceSerial;

    // Kept here by the opened-picture manager; the adapter neither fills nor writes them.
    quint8 lensCode = 0;
    quint32 shootTime32 = 0;

    int voiceLength = 0;
    int voiceInfo[3] = {};
    QByteArray voiceData;

    int textLength = 0;
    int textCharacterSet = 0;
    QByteArray textData;

    QByteArray calibration;

    int fileSize = 0;
};

} // namespace Zentho
