// The report's display-data check list.
#include "SDataCheckBoxModel.h"

namespace Zentho
{

namespace
{
const Qt::Alignment kLeftCentred = Qt::AlignLeft | Qt::AlignVCenter;
}

SDataCheckBoxModel::SDataCheckBoxModel(QObject* parent)
    : Velkit::CStandardItemModel(parent)
{
    // The columns come first because a standard item model refuses header data for a section that
    // does not exist yet.
    insertColumns(0, 2);
    setHeaderData(0, Qt::Horizontal, Qt::Checked, Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, true, Velkit::HeaderCheckBox);
    setHeaderData(0, Qt::Horizontal, int(kLeftCentred), Qt::TextAlignmentRole);
    setHeaderData(1, Qt::Horizontal, tr("SelectAll"), Qt::DisplayRole);
    setHeaderData(1, Qt::Horizontal, int(kLeftCentred), Qt::TextAlignmentRole);
}

// Both cells get fresh items owned by the model, which deletes the items they replace. Calling
// this again for the same row therefore loses the user's tick and leaves the row checked.
void SDataCheckBoxModel::addRow(const QString& text, int row)
{
    auto* check = new QStandardItem;
    check->setCheckable(true);
    check->setEditable(false);
    check->setCheckState(Qt::Checked);
    check->setTextAlignment(kLeftCentred);
    setItem(row, 0, check);

    auto* name = new QStandardItem(text);
    name->setEditable(false);
    name->setTextAlignment(kLeftCentred);
    setItem(row, 1, name);
}

} // namespace Zentho
