// The dialog in which the user edits one rule of the shown picture: name,
// colour, emissivity, distance, reflected temperature and alarm; for the
// whole-picture rule also the ambient temperature and humidity. It loads
// from the opened picture, shows the user's units, validates on confirm and
// hands the values back; it never writes to the picture.
#pragma once

#include "CBaseDialogWithBottom.h"

#include <QString>

#include <cstdint>

class QGraphicsScene;
class QGraphicsView;
class QGridLayout;

namespace Velkit
{
class CBaseComboBox;
class CLabel;
class CLineEdit;
}

namespace Zentho
{

class LineEditWithText;

// What the dialog hands back; temperatures in degrees Celsius, the distance
// in metres.
struct RuleSettingValues {
    QString name;
    int reserved = 0;
    uint32_t color = 0; // 0 when no swatch is chosen
    QString remark;
    float emissivity = 0.0f;
    float distance = 0.0f;
    float reflectedTemperature = 0.0f;
    float ambientTemperature = 0.0f;
    float humidity = 0.0f;
    int alarmType = 0;
    float alarmThreshold = 0.0f;
};

class RuleSettingDialog : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit RuleSettingDialog(QWidget* parent = nullptr);
    ~RuleSettingDialog() override;

    void setRule(int materialId, int ruleId);
    RuleSettingValues ruleSettings() const;

    int materialId() const { return m_materialId; }
    int ruleId() const { return m_ruleId; }

public slots:
    void accept() override;
    void onEmissivitySelected(int index);
    void onAlarmTypeChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUi();
    void setupFields();
    // Shows the message below the field, gives it the focus; always false.
    bool refuse(QWidget* field, const QString& message);
    bool checkCameraFields(double rangeMin, double rangeMax);
    // Text of the field read in the default locale; 0 when it does not parse.
    static double number(const QString& text);
    QString inputRange(double low, double high) const;

    // The form's widgets, named as their object names.
    Velkit::CLabel* label = nullptr;
    Velkit::CLineEdit* m_pRuleNameEdit = nullptr;
    Velkit::CLabel* label_3 = nullptr;
    QGraphicsView* graphicsView = nullptr;
    Velkit::CLabel* label_4 = nullptr;
    LineEditWithText* m_pTempRangeEdit = nullptr;
    Velkit::CLabel* label_6 = nullptr;
    Velkit::CBaseComboBox* m_pEmissivityComboBox = nullptr;
    Velkit::CLabel* label_7 = nullptr;
    LineEditWithText* m_pDistanceEdit = nullptr;
    Velkit::CLabel* label_8 = nullptr;
    LineEditWithText* m_pRefTempEdit = nullptr;
    Velkit::CLabel* label_10 = nullptr;
    LineEditWithText* m_pEnviroTempEdit = nullptr;
    Velkit::CLabel* label_11 = nullptr;
    LineEditWithText* m_pHumidityEdit = nullptr;
    Velkit::CLabel* label_5 = nullptr;
    Velkit::CBaseComboBox* m_pAlarmTypeCob = nullptr;
    Velkit::CLabel* label_9 = nullptr;
    LineEditWithText* m_pThresholdEdit = nullptr;
    QGraphicsScene* colorScene = nullptr;
    int m_materialId = -1;
    int m_ruleId = -1;
    int m_tempUnit = 0;
    int m_lengthUnit = 0;
};

} // namespace Zentho
