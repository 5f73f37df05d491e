// The report wizard as the analysis work area starts it: it keeps the ids
// of the opened pictures (the working set) and of the pictures chosen for
// the report, and shows them.
#pragma once

#include "CBaseDialogWithBottom.h"

#include <QList>

namespace Velkit
{
class CLabel;
}

namespace Zentho
{

class ExportReportDialog : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit ExportReportDialog(QWidget* parent = nullptr);
    ~ExportReportDialog() override;

    void setWorkingSetIds(const QList<int>& ids);
    void setSelectedPictures(const QList<int>& ids);
    QList<int> workingSetIds() const { return m_workingSetIds; }
    QList<int> selectedPictures() const { return m_selectedPictures; }

private:
    void showIds();

    Velkit::CLabel* m_pPicturesLabel = nullptr;
    QList<int> m_workingSetIds;
    QList<int> m_selectedPictures;
};

} // namespace Zentho
