/*
 * Presents the source rows whose key under one mode matches a chosen key, held as ascending source
 * row numbers in m_rows. A row here is a position in that array, so mapping to the source is a
 * lookup and mapping back is a binary search, which fails if the order is lost. setGroup binds the
 * source and fills the array; after that the source's signals keep it current. Insertions and
 * removals are patched in place, while layout changes and resets rescan the whole source.
 */
#include "GroupMembersModel.h"

#include "MaterialInfoListModel.h"

#include <algorithm>

namespace Zentho
{

GroupMembersModel::GroupMembersModel(QObject* parent)
    : QAbstractProxyModel(parent)
{
}

GroupMembersModel::~GroupMembersModel() = default;

void GroupMembersModel::bindSource(MaterialInfoListModel* model)
{
    // Rebinding the same model must stop here, or every signal would be connected twice and each
    // insertion would shift m_rows twice.
    if (model == m_listModel)
        return;
    if (m_listModel)
        disconnect(m_listModel, nullptr, this, nullptr);
    m_listModel = model;
    QAbstractProxyModel::setSourceModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, &GroupMembersModel::onRowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GroupMembersModel::onRowsAboutToBeRemoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &GroupMembersModel::onRowsRemoved);
    connect(model, &QAbstractItemModel::dataChanged, this, &GroupMembersModel::onDataChanged);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &GroupMembersModel::onLayoutAboutToBeChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &GroupMembersModel::onLayoutChanged);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GroupMembersModel::onModelAboutToBeReset);
    connect(model, &QAbstractItemModel::modelReset, this, &GroupMembersModel::onModelReset);
    // The source is already being destroyed when this runs, so the rows are dropped without asking
    // it anything.
    connect(model, &QObject::destroyed, this, [this]() {
        beginResetModel();
        m_listModel = nullptr;
        m_rows.clear();
        endResetModel();
    });
}

void GroupMembersModel::setGroup(MaterialInfoListModel* model, int mode, int key, const QVector<int>* rows)
{
    // The reset opens before the source is swapped, because views must not use old indexes while
    // m_listModel and m_rows belong to different groups.
    beginResetModel();
    bindSource(model);
    m_mode = mode;
    m_key = key;
    // Rows passed in are taken as they are, without a check of order or membership; the caller
    // answers for both. With no model they are ignored and scanRows returns an empty list.
    m_rows = rows && model ? *rows : scanRows();
    endResetModel();
}

void GroupMembersModel::clearGroup()
{
    beginResetModel();
    bindSource(nullptr);
    m_rows = QVector<int>();
    endResetModel();
}

// Reads the source without a null check, so callers must have one bound.
bool GroupMembersModel::isMember(int listRow) const
{
    // Every real key is positive: a picture not read yet belongs to no group.
    return m_key != 0 && m_listModel->groupKeyAt(listRow, m_mode) == m_key;
}

QVector<int> GroupMembersModel::scanRows() const
{
    QVector<int> rows;
    if (!m_listModel)
        return rows;
    const int count = m_listModel->rowCount();
    for (int row = 0; row < count; ++row) {
        if (isMember(row))
            rows.append(row);
    }
    return rows;
}

int GroupMembersModel::lowerBound(int listRow) const
{
    return static_cast<int>(std::lower_bound(m_rows.begin(), m_rows.end(), listRow) - m_rows.begin());
}

QModelIndex GroupMembersModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column != 0)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GroupMembersModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int GroupMembersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int GroupMembersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QModelIndex GroupMembersModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!m_listModel || !proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_rows.size())
        return QModelIndex();
    return m_listModel->index(m_rows[proxyIndex.row()], proxyIndex.column());
}

QModelIndex GroupMembersModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!m_listModel || !sourceIndex.isValid() || sourceIndex.model() != m_listModel)
        return QModelIndex();
    // With m_rows {2, 5, 8}, source row 6 gives position 2, which holds 8, so row 6 is not in the
    // group. Row 5 gives position 1 and matches.
    const int at = lowerBound(sourceIndex.row());
    if (at >= m_rows.size() || m_rows[at] != sourceIndex.row())
        return QModelIndex();
    return index(at, sourceIndex.column());
}

// Example: m_rows is {2, 5, 8} and source rows 5 to 6 arrive, of which 5 belongs. The position is
// 1, the later entries move to 7 and 10, and 5 goes in before them, giving {2, 5, 7, 10}.
void GroupMembersModel::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    const int at = lowerBound(first);
    QVector<int> added;
    for (int row = first; row <= last; ++row) {
        if (isMember(row))
            added.append(row);
    }
    if (!added.isEmpty())
        beginInsertRows(QModelIndex(), at, at + added.size() - 1);
    // Later entries shift even when no new row belongs to the group, since their pictures moved
    // down in the source. Positions here stay the same in that case, so views need no signal.
    for (int i = at; i < m_rows.size(); ++i)
        m_rows[i] += count;
    if (added.isEmpty())
        return;
    m_rows.insert(at, added.size(), 0);
    std::copy(added.begin(), added.end(), m_rows.begin() + at);
    endInsertRows();
}

void GroupMembersModel::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    // The rows leave at once, as the list model announces it: whoever asks
    // for the group's count while the removal runs sees it without them.
    if (parent.isValid())
        return;
    // With m_rows {2, 5, 6, 9} and rows 5 to 7 leaving, the range is positions 1 to 2 and {2, 9}
    // remains. The 9 keeps its old number until onRowsRemoved, because the source still has its
    // rows at this point.
    const int from = lowerBound(first);
    const int to = lowerBound(last + 1);
    if (from >= to)
        return;
    beginRemoveRows(QModelIndex(), from, to - 1);
    m_rows.remove(from, to - from);
    endRemoveRows();
}

// Second half of a removal: the entries behind the gap move up once the source has really shrunk.
// After rows 5 to 7 are gone, {2, 9} becomes {2, 6}.
void GroupMembersModel::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int i = lowerBound(last + 1); i < m_rows.size(); ++i)
        m_rows[i] -= count;
}

void GroupMembersModel::onDataChanged(
    const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    // The two bounds cut the changed source range down to the positions held here; an empty range
    // emits nothing.
    const int from = lowerBound(topLeft.row());
    const int to = lowerBound(bottomRight.row() + 1);
    if (from < to)
        emit dataChanged(index(from, 0), index(to - 1, 0), roles);
}

void GroupMembersModel::onLayoutAboutToBeChanged()
{
    // Announced before the list is taken, so that persistent indexes which listeners create in
    // response are included.
    emit layoutAboutToBeChanged();
    m_layoutIndexes = persistentIndexList();
    m_layoutSources.clear();
    m_layoutSources.reserve(m_layoutIndexes.size());
    for (const QModelIndex& held : qAsConst(m_layoutIndexes))
        m_layoutSources.append(QPersistentModelIndex(mapToSource(held)));
}

void GroupMembersModel::onLayoutChanged()
{
    // The rescan comes first because mapFromSource searches m_rows, which must already hold the
    // new order. The persistent source indexes have followed their pictures, so each maps to its
    // new position, or to an invalid index if it is no longer in the group.
    m_rows = scanRows();
    QModelIndexList after;
    after.reserve(m_layoutIndexes.size());
    for (const QPersistentModelIndex& source : qAsConst(m_layoutSources))
        after.append(mapFromSource(source));
    changePersistentIndexList(m_layoutIndexes, after);
    m_layoutIndexes.clear();
    m_layoutSources.clear();
    emit layoutChanged();
}

void GroupMembersModel::onModelAboutToBeReset()
{
    beginResetModel();
}

void GroupMembersModel::onModelReset()
{
    m_rows = scanRows();
    endResetModel();
}

} // namespace Zentho
