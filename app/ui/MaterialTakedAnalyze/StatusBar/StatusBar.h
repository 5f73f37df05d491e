// The bar under the picture in the analysis tab: the manual gain switch,
// the range slider of the manual gain range, the device model, and an
// information icon with the device's serial number and type.
#pragma once

#include "InternationalSetting.h"
#include "MaterialTakedTypes.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;

namespace Zentho
{

class DoubleSliderWidget;
class HintLabel;

class StatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    int materialId() const { return m_materialId; }
    QCheckBox* agcCheckBox() const { return m_agcCheckBox; }
    DoubleSliderWidget* sliderWidget() const { return m_sliderWidget; }
    QLabel* deviceModelLabel() const { return m_deviceModelLabel; }
    HintLabel* hintLabel() const { return m_hintLabel; }

    // Shows a stored gain mode without announcing it.
    void setAgcMode(int mode);
    void setDeviceInfo(const QString& serialNumber, const QString& deviceModel);

public slots:
    void onUpdateWidget(int iMateriaIndex, int iRuleId);
    void onResetWidget();
    void onUpdateTempRangeRelv(InternationalSetting::TempRangeRelevanceEnum previous,
        InternationalSetting::TempRangeRelevanceEnum current);

signals:
    void signalChangeAGCMode(Zentho::AgcMode agcmode);

private slots:
    void onAgcStateChanged(int state);

private:
    // The Display menu's gain-range action of the analysis tab, or null.
    QAction* agcAction() const;
    void setActionChecked(bool checked);
    void setActionEnabled(bool enabled);
    void hideSliderTips();
    void showGainRange(int materialId, int type);
    // The handles at the manual range the picture now holds.
    void showManualValues();

    int m_materialId = 0;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QCheckBox* m_agcCheckBox = nullptr;
    DoubleSliderWidget* m_sliderWidget = nullptr;
    QLabel* m_deviceModelLabel = nullptr;
    HintLabel* m_hintLabel = nullptr;
};

} // namespace Zentho
