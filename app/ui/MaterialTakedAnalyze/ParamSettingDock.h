// The measurement-parameter dock: the shown picture's ambient temperature
// and humidity and the selected rule's emissivity, distance, reflected
// temperature and alarm. Every accepted edit is written into the opened
// picture and announced, so the work area re-measures and redraws.
#pragma once

#include "InternationalSetting.h"
#include "Rule.h"

#include <QHash>
#include <QWidget>

class QDoubleSpinBox;
class QLabel;

namespace Velkit
{
class CBaseComboBox;
class CLabel;
class CScrollArea;
} // namespace Velkit

namespace Zentho
{

class MaterialTaked;
struct ThermalParam;

class ParamSettingDock : public QWidget
{
    Q_OBJECT

public:
    explicit ParamSettingDock(QWidget* parent = nullptr);
    ~ParamSettingDock() override;

    // Room for every row of the form, also those the shown picture's kind
    // hides, so the dock keeps its height from picture to picture.
    QSize sizeHint() const override;

    int materiaIndex() const { return m_iMateriaIndex; }
    int ruleId() const { return m_iRuleId; }
    int materiaType() const { return m_iMateriaType; }

    // Enter and leaving a number field refuse a number outside its range.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalChangeTAParam();

public slots:
    void onUpdateWidget(int iMateriaIndex, int iRuleId);
    void onResetWidget();
    void onUpdateTempUnit(
        Zentho::InternationalSetting::TempUnitEnum previous, Zentho::InternationalSetting::TempUnitEnum current);
    void onUpdateDistUnit(
        Zentho::InternationalSetting::MetricSystemEnum previous, Zentho::InternationalSetting::MetricSystemEnum current);

    void setChooseEmissivity(int index);
    void setManualEmissivity();
    void setDistance();
    void setReflectTemp();
    void setEnvTemp();
    void setEnvHumidity();
    void setAlarmThreshold();
    void setAlarmType(QString alarmType);

private:
    void setupUi();
    void initUi();
    void initConnection();
    void setLabelTexts();
    void resetContents();
    void applyTempUnit(int unit);
    void applyDistUnit(int unit);
    void setRange(QDoubleSpinBox* box, const QPair<double, double>& range, int decimals);
    void showThreshold(bool shown);
    void fillRuleSection(MaterialTaked& picture, const QPair<double, double>& thresholdRange, bool camera);
    void rememberShown();
    // A field's value counts as an edit only when it moved away from what
    // the last update showed: a spin box clamps a stored value outside its
    // range, and losing the focus must not write the clamped value back.
    bool movedFromShown(QDoubleSpinBox* box) const;
    // A field holding a number outside its range gets the value in force
    // back and a tip saying why; false when the field's number is in range.
    bool refuseOutOfRange(QWidget* field);

    // The picture of the current kind that a slot may edit, with the log
    // lines of the refusals; null when refused.
    MaterialTaked* editablePicture(bool trailerAllowed) const;
    Rule* editableRule(MaterialTaked* picture) const;
    void storeRuleChange(MaterialTaked* picture, Rule* rule, const RuleParam& param);
    void storeEmissivity(float value);
    // The write-back of an edited field: its value, converted to the stored
    // unit, replaces the rule's or the picture's when it moved from what was
    // shown and differs by more than the tolerance.
    void storeRuleValue(QDoubleSpinBox* box, bool trailerAllowed, float RuleParam::*field, double (*toStored)(double));
    void storePictureValue(QDoubleSpinBox* box, float ThermalParam::*field, double (*toStored)(double));

    Velkit::CScrollArea* m_scrollArea = nullptr;
    int m_formHeight = 0;
    QLabel* m_publicParamLabel = nullptr;
    QLabel* m_envTempLabel = nullptr;
    QLabel* m_envHumiLabel = nullptr;
    QDoubleSpinBox* m_envTempBox = nullptr;
    QDoubleSpinBox* m_envHumiBox = nullptr;
    QLabel* m_label10 = nullptr;
    QLabel* m_label6 = nullptr;
    Velkit::CLabel* m_privateParamLabel = nullptr;
    QLabel* m_emissivityLabel = nullptr;
    QLabel* m_distanceLabel = nullptr;
    QLabel* m_reflectTempLabel = nullptr;
    QLabel* m_alarmTypeLabel = nullptr;
    QLabel* m_alarmThresholdLabel = nullptr;
    Velkit::CBaseComboBox* m_emissivityBox = nullptr;
    QDoubleSpinBox* m_distanceBox = nullptr;
    QDoubleSpinBox* m_reflectTempBox = nullptr;
    Velkit::CBaseComboBox* m_alarmTypeBox = nullptr;
    QDoubleSpinBox* m_alarmThresholdBox = nullptr;
    QLabel* m_label12 = nullptr;
    QLabel* m_label11 = nullptr;

    QHash<QDoubleSpinBox*, double> m_shownValues;
    QString m_shownEmissivity;

    int m_iMateriaIndex = 0;
    int m_iRuleId = 0;
    int m_iMateriaType = 1;
};

} // namespace Zentho
