// The rows of the library's list model that fall in one date group, in the
// list model's order. A group's sort-filter proxy sits on it, so the proxy
// maps and walks only the group's own pictures, not the whole library; the
// rows come from one partition of the library per rebuild.
#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QVector>

namespace Zentho
{

class MaterialInfoListModel;

class GroupMembersModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit GroupMembersModel(QObject* parent = nullptr);
    ~GroupMembersModel() override;

    // Binds to the list model's rows whose key under the mode is `key`.
    // `rows` are those rows in ascending order when the caller has
    // partitioned the library already; without them they are looked for here.
    void setGroup(MaterialInfoListModel* model, int mode, int key, const QVector<int>* rows = nullptr);
    // Unbound: no rows, no source.
    void clearGroup();

    MaterialInfoListModel* listModel() const { return m_listModel; }
    // The list model's row of a row here; -1 outside.
    int listRow(int row) const
    {
        return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    void bindSource(MaterialInfoListModel* model);
    QVector<int> scanRows() const;
    bool isMember(int listRow) const;
    // The first position whose list row is not below `listRow`.
    int lowerBound(int listRow) const;

    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();
    void onModelAboutToBeReset();
    void onModelReset();

    MaterialInfoListModel* m_listModel = nullptr;
    int m_mode = 0;
    int m_key = 0;
    // List-model rows, ascending.
    QVector<int> m_rows;
    // Across a layout change of the list model: the persistent indexes here
    // and the list-model indexes of their pictures.
    QModelIndexList m_layoutIndexes;
    QList<QPersistentModelIndex> m_layoutSources;
};

} // namespace Zentho
