// Standard item model with a select-all header box.
#include "CStandardItemModel.h"

namespace Velkit
{

// Keeps the check box of horizontal header section 0 and the check boxes of column 0 in step, in
// both directions. A state set through setHeaderData is written to the checkable top-level rows; a
// changed item, or rows inserted, removed or reset, makes followRows work out the header state
// again. Both directions hold m_applying while they write, so the signals raised by their own
// writes do not start another round.
CStandardItemModel::CStandardItemModel(QObject* parent)
    : QStandardItemModel(parent)
{
    connectRows();
}

CStandardItemModel::CStandardItemModel(int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent)
{
    connectRows();
}

void CStandardItemModel::connectRows()
{
    connect(this, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (item->column() == 0 && !item->parent())
            followRows();
    });
    connect(this, &QAbstractItemModel::rowsInserted, this, &CStandardItemModel::followRows);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CStandardItemModel::followRows);
    connect(this, &QAbstractItemModel::modelReset, this, &CStandardItemModel::followRows);
}

bool CStandardItemModel::hasHeaderCheckBox() const
{
    return headerData(0, Qt::Horizontal, HeaderCheckBox).toBool();
}

Qt::CheckState CStandardItemModel::headerCheckState() const
{
    return static_cast<Qt::CheckState>(headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
}

bool CStandardItemModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (!QStandardItemModel::setHeaderData(section, orientation, value, role))
        return false;
    // The base call has already stored the value; only a check state for a shown box goes on to
    // the rows.
    if (m_applying || section != 0 || orientation != Qt::Horizontal || role != Qt::CheckStateRole
        || !hasHeaderCheckBox())
        return true;
    // The box was set: every checkable row follows it. A partial box sets
    // nothing, it only describes the rows.
    const auto state = static_cast<Qt::CheckState>(value.toInt());
    if (state == Qt::PartiallyChecked)
        return true;
    // Each setCheckState raises itemChanged. Without the flag, followRows would run after the
    // first row, find a mix and turn the header partial midway.
    m_applying = true;
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* cell = item(row, 0);
        if (cell && cell->isCheckable())
            cell->setCheckState(state);
    }
    m_applying = false;
    followRows();
    return true;
}

void CStandardItemModel::followRows()
{
    if (m_applying || !hasHeaderCheckBox())
        return;
    int checkable = 0;
    int checked = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QStandardItem* cell = item(row, 0);
        if (!cell || !cell->isCheckable())
            continue;
        ++checkable;
        if (cell->checkState() == Qt::Checked)
            ++checked;
    }
    // Without checkable rows the box keeps what it was given.
    if (checkable == 0)
        return;
    // With 3 checkable rows, 3 checked give Checked, 0 give Unchecked, and 1 or 2 give
    // PartiallyChecked.
    const Qt::CheckState state = checked == checkable ? Qt::Checked
        : checked == 0                                ? Qt::Unchecked
                                                      : Qt::PartiallyChecked;
    if (state == headerCheckState())
        return;
    m_applying = true;
    QStandardItemModel::setHeaderData(0, Qt::Horizontal, state, Qt::CheckStateRole);
    m_applying = false;
}

} // namespace Velkit
