// The settings dialog: temperature and length units, the temperature-range
// relevance and the library folder. Confirming moves the library under the
// progress overlay, writes the changed values and announces each change.
#pragma once

#include "CBaseDialogWithBottom.h"
#include "InternationalSetting.h"

class QGridLayout;

namespace Velkit
{
class CBaseComboBox;
class CLabel;
class CPathFrame;
}

namespace Zentho
{

class PreferencesDialog : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit PreferencesDialog(QWidget* parent);
    ~PreferencesDialog() override;

    // Keeps the dialog open while the library folder is empty or no folder.
    void accept() override;

    Velkit::CBaseComboBox* tempUnitCombo() const { return m_tempUnitComb; }
    Velkit::CBaseComboBox* distUnitCombo() const { return m_distUnitComb; }
    Velkit::CBaseComboBox* tempRangeCombo() const { return m_tempRangeComb; }
    Velkit::CPathFrame* pathFrame() const { return m_picPathFrame; }
    QString savedManagePath() const { return m_savedManagePath; }

    // The combo row that shows a temperature unit: Kelvin comes first.
    static int rowForTempUnit(int unit);
    static int tempUnitForRow(int row);

signals:
    void signalTempUnitChanged(Zentho::InternationalSetting::TempUnitEnum previous, Zentho::InternationalSetting::TempUnitEnum current);
    void signalDistUnitChanged(
        Zentho::InternationalSetting::MetricSystemEnum previous, Zentho::InternationalSetting::MetricSystemEnum current);
    void signalTempRangeRelevanceChanged(
        Zentho::InternationalSetting::TempRangeRelevanceEnum previous, Zentho::InternationalSetting::TempRangeRelevanceEnum current);
    void signalManagePathChanged(QString current);

public slots:
    void onConfirmBtnClicked();
    void onCancelBtnClicked();
    void onTempComboChange(int index);
    void onManagePathChanged(QString newPath);
    void onDistComboChange(int index);
    void onTempRangeRelevComboChange(int index);

private:
    void setupUi();
    void initUi();
    void initConnection();
    bool validateManagePath();
    void showSavedValues();
    // Back on the GUI thread after a move: the setting and the chooser name
    // the folder that holds the library, and a failure is told with its reason.
    // copyFailed: the picture whose copy failed and why, for a failed copy.
    void onLibraryMoveEnded(const QString& folder, bool moved, int failure, const QStringList& copyFailed = {});

    Velkit::CLabel* m_unitTitle = nullptr;
    Velkit::CLabel* m_tempUnitLabel = nullptr;
    Velkit::CBaseComboBox* m_tempUnitComb = nullptr;
    Velkit::CLabel* m_distUnitLabel = nullptr;
    Velkit::CBaseComboBox* m_distUnitComb = nullptr;
    Velkit::CLabel* m_pictureTitle = nullptr;
    Velkit::CLabel* m_tempRangeLabel = nullptr;
    Velkit::CBaseComboBox* m_tempRangeComb = nullptr;
    Velkit::CLabel* m_pathTitle = nullptr;
    Velkit::CLabel* m_picPathLabel = nullptr;
    Velkit::CPathFrame* m_picPathFrame = nullptr;

    int m_pendingTempUnit = 0;
    int m_savedTempUnit = 0;
    int m_pendingLengthUnit = 0;
    int m_savedLengthUnit = 0;
    int m_pendingRangeRelevance = 1;
    int m_savedRangeRelevance = 1;
    QString m_savedManagePath;
};

} // namespace Zentho

Q_DECLARE_METATYPE(Zentho::InternationalSetting::TempUnitEnum)
Q_DECLARE_METATYPE(Zentho::InternationalSetting::MetricSystemEnum)
Q_DECLARE_METATYPE(Zentho::InternationalSetting::TempRangeRelevanceEnum)
