// One date group of the library view: the rows of the list model whose shoot
// time falls on its year, month or day and that pass the colour-tag and
// annotation filters, sortable by shoot time and name. Bound to a group, it
// sits on a members model of just the group's rows.
#pragma once

#include <QDateTime>
#include <QSortFilterProxyModel>

namespace Zentho
{

class GroupMembersModel;
class MaterialInfoListModel;

class MaterialSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit MaterialSortFilterProxyModel(QObject* parent = nullptr);
    ~MaterialSortFilterProxyModel() override;

    // Mode 0 year, 1 month, 2 day; any other mode answers false and changes nothing.
    bool setDateGroup(const QDateTime& time, int groupMode, int colorTag, int annotationFlag);
    bool setGroupKey(int key, int groupMode, int colorTag, int annotationFlag);
    // Shows the list model's rows of the key: the proxy's source becomes
    // its own members model holding just those rows. `rows` are the rows of
    // the key in ascending order, from the caller's one partition of the
    // library; without them the members are looked for.
    void bindGroup(MaterialInfoListModel* model, int key, int groupMode, int colorTag, int annotationFlag,
        const QVector<int>* rows = nullptr);
    // A spare: no source and no rows.
    void unbindGroup();
    void setColorTagFilter(int colorTag);
    void setAnnotationFilter(int annotationFlag);

    // 0 when the time belongs to the group; its sign tells on which side it lies.
    int compareGroupKey(const QDateTime& time) const;
    // The key as a heading: 2021, 2021/08 or 2021/08/12.
    QString getTitle() const;

    int groupKey() const { return m_groupKey; }
    int groupMode() const { return m_groupMode; }
    int colorTagFilter() const { return m_colorTag; }
    int annotationFilter() const { return m_annotationFlag; }

    // The group's check box state from the rows it holds now: checked when
    // every row is, partial when some are, unchecked when none are or the
    // group is empty.
    Qt::CheckState groupCheckState() const;

signals:
    void signalMaterialCountChanged();
    // The rows' checks or the rows themselves changed (a removal, a card
    // moving to another group, a filter change): groupCheckState() may differ.
    void signalSortFilterCheckChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int m_groupKey = 0;
    int m_groupMode = 0;
    int m_colorTag = 0;
    int m_annotationFlag = 0;
    void setGroupFields(int key, int groupMode, int colorTag, int annotationFlag);
    // The list model's row of a row of the members model, the only source
    // this proxy is given.
    int listRowOf(int sourceRow) const;

    // The library's list model below the members model, null while a spare;
    // its per-row values spare each filter call a time conversion.
    MaterialInfoListModel* m_listModel = nullptr;
    GroupMembersModel* m_members = nullptr;
};

} // namespace Zentho
