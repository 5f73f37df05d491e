// Reading an opened picture for a report and turning its measurements into
// report texts and maps.
#include "ReportPictureValues.h"

#include "Common.h"
#include "MaterialTaked.h"

#include <QLocale>

namespace Zentho
{

namespace
{

// The unit numbers that picture values are converted from: passed as the source unit to
// convertTemperature and convertLength, with the units given to the constructor as the target.
constexpr int kCelsius = 0;
constexpr int kMetre = 0;

QString text(const QByteArray& utf8)
{
    // Escaping happens here once, so what comes out goes into the HTML as it is. Rule names used
    // as map keys are escaped too: a rule named "a&b" is filed under "a&amp;bMax", and a lookup
    // has to use that form.
    return QString::fromUtf8(utf8).toHtmlEscaped();
}

// The map of each shape's values, and of its parameters (after the
// picture's own and the points').
int shapeIndex(int32_t type)
{
    switch (type) {
    case LineRule:
        return LineShape;
    case RectangleRule:
        return RectangleShape;
    case CircleRule:
        return CircleShape;
    case EllipseRule:
        return EllipseShape;
    case PolygonRule:
        return PolygonShape;
    default:
        // Points and unknown types have no shape map. Callers test for a negative result before
        // indexing, since -1 cast to size_t would be a huge index.
        return -1;
    }
}

} // namespace

// Copies what the report needs out of the picture. The colouring range and hasTemperatures are not
// set here and keep their defaults, so a caller that knows better fills them in afterwards.
ReportPictureData ReportPictureData::read(const MaterialTaked& picture)
{
    ReportPictureData data;
    data.thermalImage = picture.getThermalImage();
    data.visibleImage = picture.getVisibleImage();
    data.source = picture.getSourceInfo();
    data.picInfo = picture.getPicInfo();
    const QMap<int32_t, Rule*> rules = picture.getRules();
    // A QMap is walked in ascending key order, which gives the list its id order.
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        ReportRuleData rule;
        rule.id = it.key();
        rule.type = it.value()->getType();
        rule.param = it.value()->getRuleParam();
        rule.result = it.value()->getRuleResult();
        data.rules.append(rule);
    }
    data.thermalParam = picture.getThermalParam();
    data.remark = picture.getTextRemark();
    return data;
}

// Keeps a reference to the data, and m_whole points into its rule list. The data must therefore
// outlive this object, and its rules must not be changed meanwhile; a temporary passed as data
// would leave both dangling.
ReportPictureValues::ReportPictureValues(const ReportPictureData& data, int tempUnit, int lengthUnit)
    : m_data(data)
    , m_tempUnit(tempUnit)
    , m_lengthUnit(lengthUnit)
{
    for (const ReportRuleData& rule : m_data.rules) {
        if (rule.id == 0)
            m_whole = &rule;
    }
}

QString ReportPictureValues::temperatureText(float celsius, int rangeState, bool withUnit) const
{
    // Escaped last, over the finished text, because the range symbol may itself be "<", which
    // would otherwise open a tag.
    return readingText(double(celsius), rangeState, m_tempUnit, withUnit ? temperatureUnit() : QString())
        .toHtmlEscaped();
}

bool ReportPictureValues::hasPointRule() const
{
    for (const ReportRuleData& rule : m_data.rules) {
        if (rule.type == PointRule)
            return true;
    }
    return false;
}

bool ReportPictureValues::hasShapeRule() const
{
    for (const ReportRuleData& rule : m_data.rules) {
        // Goes by type alone, not by id, so the whole-picture rule counts too if its type is one
        // of the shapes.
        if (shapeIndex(rule.type) >= 0)
            return true;
    }
    return false;
}

bool ReportPictureValues::hasOtherRule() const
{
    return hasPointRule() || hasShapeRule();
}

QString ReportPictureValues::imageMaximum() const
{
    // Each end of the range carries its own state, so one end can show a range symbol while the
    // other shows none.
    if (m_data.colouring.known)
        return temperatureText(m_data.colouring.high, m_data.colouring.highState, false);
    // This zero is a fixed text and not a Celsius reading, so it is not converted to the user's
    // unit.
    if (m_whole == nullptr)
        return fixedNumber(0.0, 1);
    return temperatureText(m_whole->result.maxTemp, m_whole->result.maxRangeState, false);
}

QString ReportPictureValues::imageMinimum() const
{
    if (m_data.colouring.known)
        return temperatureText(m_data.colouring.low, m_data.colouring.lowState, false);
    if (m_whole == nullptr)
        return fixedNumber(0.0, 1);
    return temperatureText(m_whole->result.minTemp, m_whole->result.minRangeState, false);
}

QString ReportPictureValues::wholeMaximum() const
{
    if (m_whole == nullptr)
        return QStringLiteral("&nbsp;");
    return temperatureText(m_whole->result.maxTemp, m_whole->result.maxRangeState, true);
}

QString ReportPictureValues::wholeMinimum() const
{
    if (m_whole == nullptr)
        return QStringLiteral("&nbsp;");
    return temperatureText(m_whole->result.minTemp, m_whole->result.minRangeState, true);
}

QString ReportPictureValues::wholeCentre() const
{
    if (m_whole == nullptr)
        return QStringLiteral("&nbsp;");
    return temperatureText(m_whole->result.centerTemp, m_whole->result.centerRangeState, true);
}

// Inserting replaces an equal key, so of two rules with the same name in one map the later in the
// list wins. Equal names on different shapes do not clash, as each shape has its own map.
void ReportPictureValues::putRuleValues(ReportPicItem& item, bool fixedLayout) const
{
    const QString max = fixedLayout ? QStringLiteral("_Max") : QStringLiteral("Max");
    const QString min = fixedLayout ? QStringLiteral("_Min") : QStringLiteral("Min");
    const QString avg = fixedLayout ? QStringLiteral("_Avg") : QStringLiteral("Avg");
    for (const ReportRuleData& rule : m_data.rules) {
        const QString name = text(rule.param.name);
        const RuleResult& r = rule.result;
        if (rule.type == PointRule) {
            // A point has one value; the fixed report shows it as the average
            // the measurement gives, with its unit.
            item.pointValues.insert(name + max,
                fixedLayout ? temperatureText(r.avgTemp, r.avgRangeState, true)
                            : temperatureText(r.maxTemp, r.maxRangeState, false));
            continue;
        }
        const int shape = shapeIndex(rule.type);
        if (shape < 0)
            continue;
        QMap<QString, QString>& values = item.shapeValues[size_t(shape)];
        // Shape values carry no unit in either layout; only the key suffixes differ.
        values.insert(name + max, temperatureText(r.maxTemp, r.maxRangeState, false));
        values.insert(name + min, temperatureText(r.minTemp, r.minRangeState, false));
        values.insert(name + avg, temperatureText(r.avgTemp, r.avgRangeState, false));
    }
}

void ReportPictureValues::putRuleParameters(ReportPicItem& item) const
{
    for (const ReportRuleData& rule : m_data.rules) {
        // The parameter maps follow the shape order, shifted by the picture's and the points'
        // maps: a rectangle is shape 1 and goes to map 2 + 1 = 3, a polygon is shape 4 and goes to
        // map 6, the last. Reordering either enum alone would file parameters under the wrong
        // kind.
        int map = -1;
        if (rule.type == PointRule)
            map = PointParameters;
        else if (shapeIndex(rule.type) >= 0)
            map = LineParameters + shapeIndex(rule.type);
        if (map < 0)
            continue;
        const QString name = text(rule.param.name);
        QMap<QString, float>& parameters = item.ruleParameters[size_t(map)];
        parameters.insert(name + QStringLiteral("_Distance"),
            float(convertLength(double(rule.param.distance), kMetre, m_lengthUnit)));
        // Emissivity has no unit and is stored unconverted. The key's spelling is part of the
        // contract with whoever reads the map.
        parameters.insert(name + QStringLiteral("_Emissty"), rule.param.fRuleEmissivity);
        parameters.insert(name + QStringLiteral("_reflectTemper"),
            float(convertTemperature(double(rule.param.reflectedTemp), kCelsius, m_tempUnit)));
    }
}

QMap<QString, float> ReportPictureValues::thermalParameters() const
{
    const ThermalParam& p = m_data.thermalParam;
    QMap<QString, float> values;
    values.insert(QStringLiteral("Emissivity"), p.emissivity);
    values.insert(QStringLiteral("Distance"), float(convertLength(double(p.distance), kMetre, m_lengthUnit)));
    values.insert(QStringLiteral("EnvironmentTemp"),
        float(convertTemperature(double(p.ambientTemp), kCelsius, m_tempUnit)));
    values.insert(QStringLiteral("Humidity"), p.humidity);
    values.insert(QStringLiteral("ReflectiveTemp"),
        float(convertTemperature(double(p.reflectedTemp), kCelsius, m_tempUnit)));
    return values;
}

QString ReportPictureValues::temperatureUnit() const
{
    return temperatureUnitName(m_tempUnit);
}

QString ReportPictureValues::distanceUnit() const
{
    return lengthUnitName(m_lengthUnit);
}

QString ReportPictureValues::deviceModel() const
{
    return text(m_data.picInfo.deviceModel);
}

QString ReportPictureValues::deviceSerial() const
{
    return text(m_data.picInfo.deviceSerial);
}

QString ReportPictureValues::remark() const
{
    return text(m_data.remark.text);
}

namespace
{
// The camera palettes that have a strip of their own; every other code and
// a colour highlight get the white-hot strip.
struct PaletteStrip {
    int colorCode;
    const char* name;
};
// The codes have gaps, so the table is searched rather than indexed.
constexpr PaletteStrip kPaletteStrips[] = { { 1, "heiren" }, { 9, "ronghe1" }, { 10, "caihong" },
    { 11, "ronghe2" }, { 12, "tiehong1" }, { 13, "tiehong2" }, { 14, "shenhese" }, { 15, "secai1" },
    { 16, "secai2" }, { 17, "binhuo" }, { 18, "yu" }, { 19, "hongren" }, { 20, "lvren" }, { 21, "shenlan" } };
constexpr const char* kDefaultStrip = "bairen";
} // namespace

// Code 9 without highlight gives "ronghe1"; code 9 with highlight, or code 5, which is not in the
// table, gives "bairen".
QString reportPaletteName(int colorCode, int highlightOn)
{
    // A colour highlight has no strip of its own.
    if (highlightOn == 0) {
        for (const PaletteStrip& strip : kPaletteStrips) {
            if (strip.colorCode == colorCode)
                return QLatin1String(strip.name);
        }
    }
    return QLatin1String(kDefaultStrip);
}

QStringList reportPaletteNames()
{
    // The default comes first, as it is not in the table; a strip added to the table appears here
    // by itself.
    QStringList names { QLatin1String(kDefaultStrip) };
    for (const PaletteStrip& strip : kPaletteStrips)
        names.append(QLatin1String(strip.name));
    return names;
}

} // namespace Zentho
