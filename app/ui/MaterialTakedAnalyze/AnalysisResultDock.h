// The rule result dock: every rule of the shown picture with its maximum,
// minimum and average in the user's unit, alarm rows in red, the selected
// rule's name and the histogram of its temperatures. A click on a row asks
// the work area to select that rule.
#pragma once

#include "InternationalSetting.h"

#include <QModelIndex>
#include <QWidget>

class QStandardItemModel;
class QVBoxLayout;

namespace Velkit
{
class CIconPushButton;
class CLabel;
class CScrollArea;
} // namespace Velkit

namespace Zentho
{

class CustomTableView;
class FreqHistogramWidget;
struct ResultRow;

class AnalysisResultDock : public QWidget
{
    Q_OBJECT

public:
    explicit AnalysisResultDock(QWidget* parent = nullptr);
    ~AnalysisResultDock() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Room for the whole form - the table as it stands, the rule's name and
    // the histogram - without scrolling.
    QSize sizeHint() const override;

    CustomTableView* tableView() const { return m_pThermReusltView; }
    QStandardItemModel* model() const { return m_model; }
    Velkit::CLabel* ruleNameLabel() const { return m_pRuleNameLabel; }
    Velkit::CIconPushButton* moreInfoButton() const { return m_pMoreInfoBtn; }
    FreqHistogramWidget* histogram() const { return m_pHistogramWidget; }
    int currentMaterialIndex() const { return m_iMateriaIndex; }
    int currentRuleId() const { return m_iRuleId; }

signals:
    void signalSelectRule(int RuleId);

public slots:
    void onUpdateTempUnit(
        Zentho::InternationalSetting::TempUnitEnum previous, Zentho::InternationalSetting::TempUnitEnum current);
    void onUpdateWidget(int iMateriaIndex, int iRuleId);
    void onResetWidget();
    void mouseClickedDeal(QModelIndex index);

protected:
    // A new font or style sizes the value columns again.
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void clearTable();
    void appendResultRow(const ResultRow& row);
    void updateTableMinimumSize();
    void showMoreInfoTip();

    Velkit::CScrollArea* m_scrollArea = nullptr;
    CustomTableView* m_pThermReusltView = nullptr;
    Velkit::CLabel* m_pRuleNameLabel = nullptr;
    Velkit::CIconPushButton* m_pMoreInfoBtn = nullptr;
    FreqHistogramWidget* m_pHistogramWidget = nullptr;
    QStandardItemModel* m_model = nullptr;
    int m_iMateriaIndex = 0;
    int m_iRuleId = 0;
    // The width of the widest reading a unit can produce, and the font and
    // texts it was measured for.
    int m_widestReading = 0;
    QString m_widestReadingKey;
};

} // namespace Zentho
