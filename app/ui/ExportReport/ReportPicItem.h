// One cell of a report: which section builder prints it and the values of one
// picture that builder reads. Texts that came from pictures or users are
// stored escaped; the builders insert them as they are.
#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <array>

namespace Zentho
{

// The section builders, by the id a cell names.
enum ReportSectionId : int {
    EmptyCell = 0,
    Logo = 1,
    Picture = 2,
    ThermalImage = 3,
    Paragraph = 4,
    RuleResults = 5,
    BasicInfo = 6,
    TextRemark = 7,
    PictureTemperatures = 8,
    RuleTemperatures = 9,
    ThermalParameters = 10,
    RuleParameters = 11
};

// Rule kinds in the order of the value and parameter maps.
enum ReportShape : int { LineShape = 0, RectangleShape = 1, CircleShape = 2, EllipseShape = 3, PolygonShape = 4 };
enum ReportParameterMap : int {
    PictureParameters = 0,
    PointParameters = 1,
    LineParameters = 2,
    RectangleParameters = 3,
    CircleParameters = 4,
    EllipseParameters = 5,
    PolygonParameters = 6
};

struct ReportPicItem {
    int builderId = EmptyCell;
    QString text = QStringLiteral("None");
    int thermalIndex = 0;
    int pictureIndex = 0;
    int width = 0;
    int height = 0;
    QString align = QStringLiteral("center");
    QMap<QString, QString> pictureValues;
    QMap<QString, QString> pointValues;
    std::array<QMap<QString, QString>, 5> shapeValues;
    // The first map is the picture's own thermal parameters.
    std::array<QMap<QString, float>, 7> ruleParameters;
    bool showDeviceInfo = false;
    bool showEmissivity = false;
    bool showDistance = false;
    bool showAmbientTemp = false;
    bool showHumidity = false;
    bool showTemperatures = false;
    bool showTime = false;
    bool showReflectedTemp = false;
    bool showTextRemark = false;
    QString imageSrc;
    QDateTime shootTime;
    QString deviceModel;
    QString temperatureUnit;
    QString distanceUnit;
    QString paletteStripSrc;
    QString paragraphClass;

    QMap<QString, float>& parameterValues() { return ruleParameters[PictureParameters]; }
    const QMap<QString, float>& parameterValues() const { return ruleParameters[PictureParameters]; }
};

} // namespace Zentho
