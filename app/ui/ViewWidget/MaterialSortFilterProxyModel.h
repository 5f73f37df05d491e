// One date group of the library view: the rows of the list model whose shoot
// time falls on its year, month or day and that pass the colour-tag and
// annotation filters, sortable by shoot time and name.
#pragma once

#include <QDateTime>
#include <QSortFilterProxyModel>

namespace Zentho
{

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
    // The source when it is the library's list model, whose per-row values
    // spare each filter call a time conversion.
    MaterialInfoListModel* m_listModel = nullptr;
};

} // namespace Zentho
