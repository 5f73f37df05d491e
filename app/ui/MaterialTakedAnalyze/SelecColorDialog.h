// The dialog in which the user picks, from the twelve rule colours, the
// colour new rules are drawn in and the alarm colour.
#pragma once

#include "CBaseDialogWithBottom.h"

#include <QColor>

namespace Velkit
{
class CComboBox;
class CLabel;
}

namespace Zentho
{

class SelecColorDialog : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit SelecColorDialog(QWidget* parent = nullptr);
    ~SelecColorDialog() override;

    // A colour outside the list leaves the current row; no signal is sent.
    void setRuleColor(const QColor& color);
    void setAlarmColor(const QColor& color);
    QColor ruleColor() const;
    QColor alarmColor() const;

public slots:
    void onConfirm();

private:
    void setupUi();
    static void fill(Velkit::CComboBox* combo);
    static void select(Velkit::CComboBox* combo, const QColor& color);
    static QColor colorOf(const Velkit::CComboBox* combo);

    Velkit::CLabel* label_2 = nullptr;
    Velkit::CComboBox* m_pColorCombox = nullptr;
    Velkit::CLabel* label_3 = nullptr;
    Velkit::CComboBox* m_pAlarmColorCombox = nullptr;
};

} // namespace Zentho
