// The choice of result pictures: the pictures open in the analysis work
// area as thumbnails with check boxes, five to a row, and a select-all box.
#pragma once

#include "CBaseDialogWithBottom.h"

#include <QList>

class QTableWidget;

namespace Velkit
{
class CCheckBox;
class CLabel;
} // namespace Velkit

namespace Zentho
{

class PicSelectWidget;

class ClientAddWidget : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit ClientAddWidget(QWidget* parent = nullptr);

    void setPictureIds(const QList<int>& ids);
    void setPicturesChecked(const QList<int>& ids, bool checked);
    // Row by row, left to right.
    QList<int> checkedPictureIds() const;

    QTableWidget* tableWidget() const { return m_pTableWidget; }
    Velkit::CCheckBox* selectAllBox() const { return m_pSelectAll; }
    QList<PicSelectWidget*> cells() const;

public slots:
    void onOnePicSelected(int state);
    void onSelectAllStateChanged(int state);

private:
    QTableWidget* m_pTableWidget = nullptr;
    Velkit::CCheckBox* m_pSelectAll = nullptr;
    Velkit::CLabel* m_pLabel = nullptr;
    int m_total = 0;
};

} // namespace Zentho
