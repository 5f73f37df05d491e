// What one opened picture contributes to a report, read once on the writer
// thread after its rules were measured, and the value texts and maps the
// report cells carry. Texts taken from the picture are escaped here, where
// they enter the report.
#pragma once

#include "ColouringRange.h"
#include "MaterialTakedTypes.h"
#include "ReportPicItem.h"
#include "Rule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Zentho
{

class MaterialTaked;

struct ReportRuleData {
    int32_t id = 0;
    int32_t type = 0;
    RuleParam param;
    RuleResult result;
};

struct ReportPictureData {
    QByteArray thermalImage;
    QByteArray visibleImage;
    MaterialSourceInfo source;
    TakedPicInfo picInfo;
    // In id order; the whole-picture rule (id 0) among them when present.
    QList<ReportRuleData> rules;
    ThermalParam thermalParam;
    TextRemarkInfo remark;
    // The temperatures the picture's colours were spread over, which the
    // palette strip beside it stands for.
    ColouringRange colouring;
    // Radiometric and trailer pictures hold temperatures; a photo has none,
    // so it gets no strip, no range and no thermal values.
    bool hasTemperatures = true;

    static ReportPictureData read(const MaterialTaked& picture);
};

class ReportPictureValues
{
public:
    // Units are InternationalSetting's numbers.
    ReportPictureValues(const ReportPictureData& data, int tempUnit, int lengthUnit);

    // Range symbol, the Celsius value in the user's unit with one decimal in
    // the default locale, escaped; the unit name appended when asked.
    QString temperatureText(float celsius, int rangeState, bool withUnit) const;

    bool hasWholePictureRule() const { return m_whole != nullptr; }
    bool hasPointRule() const;
    bool hasShapeRule() const;
    bool hasOtherRule() const;

    // The ends of the palette strip beside the thermal image, without unit:
    // the range that coloured the picture (the manual range when it is on,
    // else the automatic one). A picture without a known range falls back to
    // the whole-picture maximum and minimum, zero without that rule.
    QString imageMaximum() const;
    QString imageMinimum() const;
    // Maximum, minimum and centre with unit; "&nbsp;" without the rule.
    QString wholeMaximum() const;
    QString wholeMinimum() const;
    QString wholeCentre() const;

    // The rules' values into the point and shape maps: the sectioned report's
    // keys (name + "Max", …) or the fixed report's (name + "_Max", …).
    void putRuleValues(ReportPicItem& item, bool fixedLayout) const;
    // The rules' distance, emissivity and reflected temperature, fixed report.
    void putRuleParameters(ReportPicItem& item) const;
    QMap<QString, float> thermalParameters() const;

    QString temperatureUnit() const;
    QString distanceUnit() const;
    QString deviceModel() const;
    QString deviceSerial() const;
    QString remark() const;

private:
    const ReportPictureData& m_data;
    const ReportRuleData* m_whole = nullptr;
    int m_tempUnit;
    int m_lengthUnit;
};

// The palette strip a picture's report shows: by the palette code and the
// highlight switch of a radiometric or trailer picture's image settings.
QString reportPaletteName(int colorCode, int highlightOn);
// Every strip name reportPaletteName answers.
QStringList reportPaletteNames();

} // namespace Zentho
