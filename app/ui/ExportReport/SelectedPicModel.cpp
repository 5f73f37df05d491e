// Report picture list with moves by drag and drop.
#include "SelectedPicModel.h"

#include <QMimeData>

namespace Zentho
{

namespace
{
const QString kDragFormat = QStringLiteral("drag");
const QString kIdFormat = QStringLiteral("PicsIndexInWorkingSet");
// Marks the drag data with the model that made it, so that a row dragged
// from the other list is not taken for a row of this one.
const QString kOwnerFormat = QStringLiteral("application/x-ostrel-report-list");
} // namespace

SelectedPicModel::SelectedPicModel(QObject* parent)
    : Velkit::CStandardItemModel(parent)
{
}

QList<int> SelectedPicModel::pictureIds() const
{
    QList<int> ids;
    for (int row = 0; row < rowCount(); ++row)
        ids.append(index(row, 0).data(IdRole).toInt());
    return ids;
}

QStringList SelectedPicModel::picturePaths() const
{
    QStringList paths;
    for (int row = 0; row < rowCount(); ++row)
        paths.append(index(row, 0).data(PathRole).toString());
    return paths;
}

Qt::ItemFlags SelectedPicModel::flags(const QModelIndex& index) const
{
    // Starts from the base flags, which are enabled and selectable for a valid index, and bypasses
    // the flags set on the standard items. Cells are therefore not editable here, and column 1 can
    // be neither dragged nor dropped on.
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (index.isValid() && index.column() == 0)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QStringList SelectedPicModel::mimeTypes() const
{
    return { kDragFormat };
}

QMimeData* SelectedPicModel::mimeData(const QModelIndexList& indexes) const
{
    // With no data the view starts no drag.
    if (indexes.isEmpty())
        return nullptr;
    // Only the row of the first index travels, even with several selected. Going through column 0
    // finds the path and id whichever column was grabbed.
    const QModelIndex first = indexes.first();
    auto* data = new QMimeData;
    data->setData(kDragFormat, first.sibling(first.row(), 0).data(PathRole).toString().toUtf8());
    data->setData(kIdFormat, QByteArray::number(first.sibling(first.row(), 0).data(IdRole).toInt()));
    data->setText(QString::number(first.row()));
    // The model's address tells two lists of the same class apart within this process; sourceRow()
    // compares it.
    data->setData(kOwnerFormat, QByteArray::number(quintptr(this)));
    return data;
}

// Both drop methods rely on this check. Null data, another model's mark, text that is no number
// and a row past the end all give -1.
int SelectedPicModel::sourceRow(const QMimeData* data) const
{
    if (!data || data->data(kOwnerFormat) != QByteArray::number(quintptr(this)))
        return -1;
    bool ok = false;
    const int row = data->text().toInt(&ok);
    return ok && row >= 0 && row < rowCount() ? row : -1;
}

bool SelectedPicModel::canDropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const
{
    Q_UNUSED(action);
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(parent);
    // Position is ignored here, so a drag may be accepted over a place where dropMimeData() then
    // refuses it.
    return sourceRow(data) >= 0;
}

bool SelectedPicModel::dropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    Q_UNUSED(action);
    Q_UNUSED(row);
    Q_UNUSED(column);
    // Only a drop onto a picture: between rows and on the empty area the
    // parent is the root.
    if (!parent.isValid() || parent.column() != 0)
        return false;
    const int source = sourceRow(data);
    if (source < 0)
        return false;
    const int target = parent.row();
    // Path and id come from the drag data, not from the source item, because the shifting below
    // overwrites that item first. A path without a slash is its own name, since -1 + 1 gives 0.
    const QString path = QString::fromUtf8(data->data(kDragFormat));
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int id = data->data(kIdFormat).toInt();
    if (source == target)
        return true;

    // Only name, path and id move between items. The rows themselves, their other roles and column
    // 1 stay in place.
    auto copyRow = [this](int from, int to) {
        QStandardItem* into = item(to, 0);
        const QStandardItem* other = item(from, 0);
        if (!into || !other)
            return;
        into->setData(other->data(Qt::DisplayRole), Qt::DisplayRole);
        into->setData(other->data(PathRole), PathRole);
        into->setData(other->data(IdRole), IdRole);
    };
    // The rows between close the gap starting at the source, so each is copied before it is
    // overwritten. With A B C D, dragging row 3 onto 1 gives A B B C, then D is written at 1: A D
    // B C. Dragging row 0 onto 2 gives B C C D, then B C A D.
    if (target < source) {
        for (int i = source; i > target; --i)
            copyRow(i - 1, i);
    } else {
        for (int i = source; i < target; ++i)
            copyRow(i + 1, i);
    }
    QStandardItem* into = item(target, 0);
    if (!into)
        return false;
    into->setData(name, Qt::DisplayRole);
    into->setData(path, PathRole);
    into->setData(id, IdRole);
    return true;
}

} // namespace Zentho
