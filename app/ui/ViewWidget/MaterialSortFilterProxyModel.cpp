/*
 * Narrows a source model to the pictures of one date group and orders them by shoot time, then
 * name. Bound through bindGroup, it reads list rows by way of its members model and takes plain
 * integers from the list model; with another source and no binding, it reads the same facts
 * through item roles. The key, mode and two filter values are shared by filtering, key comparison
 * and the title, so a change to them takes effect only after the filter is invalidated or the
 * source resets. Row, layout, reset and check changes are passed on as two signals, one for the
 * count and one for the group's check state.
 */
#include "MaterialSortFilterProxyModel.h"

#include "GroupMembersModel.h"
#include "MaterialInfoListModel.h"

namespace Zentho
{

MaterialSortFilterProxyModel::MaterialSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &MaterialSortFilterProxyModel::signalMaterialCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MaterialSortFilterProxyModel::signalMaterialCountChanged);
    // A source that re-sorts or resets makes the proxy map its rows afresh,
    // which can change its count without row signals.
    connect(this, &QAbstractItemModel::layoutChanged, this, &MaterialSortFilterProxyModel::signalMaterialCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MaterialSortFilterProxyModel::signalMaterialCountChanged);
    // The group box follows its live members: a removed or filtered-out
    // checked card must not leave it partial.
    connect(this, &QAbstractItemModel::rowsInserted, this, &MaterialSortFilterProxyModel::signalSortFilterCheckChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &MaterialSortFilterProxyModel::signalSortFilterCheckChanged);
    connect(
        this, &QAbstractItemModel::layoutChanged, this, &MaterialSortFilterProxyModel::signalSortFilterCheckChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MaterialSortFilterProxyModel::signalSortFilterCheckChanged);
    connect(this, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex&, const QModelIndex&, const QVector<int>& roles) {
            // An empty role list means in Qt that any role may have changed, so it counts as a
            // check change too.
            if (roles.isEmpty() || roles.contains(Qt::CheckStateRole))
                emit signalSortFilterCheckChanged();
        });
}

MaterialSortFilterProxyModel::~MaterialSortFilterProxyModel() = default;

bool MaterialSortFilterProxyModel::setDateGroup(const QDateTime& time, int groupMode, int colorTag, int annotationFlag)
{
    // The mode is tested before any field is written, so a refused call leaves the group as it
    // was.
    if (groupMode < MaterialInfoListModel::ByYear || groupMode > MaterialInfoListModel::ByDay)
        return false;
    m_groupKey = MaterialInfoListModel::groupKeyOf(time, groupMode);
    m_colorTag = colorTag;
    m_groupMode = groupMode;
    m_annotationFlag = annotationFlag;
    invalidateFilter();
    return true;
}

bool MaterialSortFilterProxyModel::setGroupKey(int key, int groupMode, int colorTag, int annotationFlag)
{
    setGroupFields(key, groupMode, colorTag, annotationFlag);
    invalidateFilter();
    return true;
}

// Only stores the values. The caller must make the proxy filter again, by invalidateFilter in
// setGroupKey or by the members' reset in bindGroup.
void MaterialSortFilterProxyModel::setGroupFields(int key, int groupMode, int colorTag, int annotationFlag)
{
    m_groupKey = key;
    m_groupMode = groupMode;
    m_colorTag = colorTag;
    m_annotationFlag = annotationFlag;
}

void MaterialSortFilterProxyModel::bindGroup(MaterialInfoListModel* model, int key, int groupMode, int colorTag,
    int annotationFlag, const QVector<int>* rows)
{
    // The key, filters and list model must be in place before setGroup below: on a proxy that
    // already sits on its members, that reset makes the filter run with them.
    setGroupFields(key, groupMode, colorTag, annotationFlag);
    if (!m_members)
        m_members = new GroupMembersModel(this);
    m_listModel = model;
    // The members' reset makes this proxy map its rows afresh.
    m_members->setGroup(model, groupMode, key, rows);
    // A proxy that is bound again keeps its source, so it goes through the members' reset alone
    // and not a second one from a source change.
    if (sourceModel() != m_members)
        setSourceModel(m_members);
}

// The source is detached before the members are cleared, so the clearing does not pass through
// this proxy. Key, mode and filters stay, which is why a spare still has its former title.
void MaterialSortFilterProxyModel::unbindGroup()
{
    m_listModel = nullptr;
    setSourceModel(nullptr);
    if (m_members)
        m_members->clearGroup();
}

// Needs m_members. Callers test m_listModel first, and bindGroup sets that only after the members
// model exists.
int MaterialSortFilterProxyModel::listRowOf(int sourceRow) const
{
    return m_members->listRow(sourceRow);
}

void MaterialSortFilterProxyModel::setColorTagFilter(int colorTag)
{
    m_colorTag = colorTag;
    invalidateFilter();
}

void MaterialSortFilterProxyModel::setAnnotationFilter(int annotationFlag)
{
    m_annotationFlag = annotationFlag;
    invalidateFilter();
}

Qt::CheckState MaterialSortFilterProxyModel::groupCheckState() const
{
    // Nothing checked in the whole list, as after every start: no group's
    // rows need be asked, which would look up each of their pictures.
    if (m_listModel && m_listModel->getCheckedCount() == 0)
        return Qt::Unchecked;
    const int rows = rowCount();
    int checked = 0;
    for (int row = 0; row < rows; ++row) {
        if (index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ++checked;
    }
    // This also settles the empty group: with 0 rows, the comparison below would be 0 == 0 and
    // answer checked.
    if (checked == 0)
        return Qt::Unchecked;
    return checked == rows ? Qt::Checked : Qt::PartiallyChecked;
}

// The result is the group's key minus the time's key, so it is positive when the group lies later.
// A 2021 group asked about a time in 2020 gives 1, and asked about 2022 gives -1.
// ProxyModelManager relies on this sign to place and find groups.
int MaterialSortFilterProxyModel::compareGroupKey(const QDateTime& time) const
{
    switch (m_groupMode) {
    case MaterialInfoListModel::ByYear:
        return m_groupKey - MaterialInfoListModel::toYearKey(time);
    case MaterialInfoListModel::ByMonth:
        return m_groupKey - MaterialInfoListModel::toMonthKey(time);
    case MaterialInfoListModel::ByDay:
        return m_groupKey - MaterialInfoListModel::toDayKey(time);
    default:
        return -MaterialInfoListModel::toDayKey(time);
    }
}

QString MaterialSortFilterProxyModel::getTitle() const
{
    QString title = QString::number(m_groupKey);
    if (m_groupMode == MaterialInfoListModel::ByMonth) {
        title.insert(4, QLatin1Char('/'));
    } else if (m_groupMode == MaterialInfoListModel::ByDay) {
        // The second position already counts the first slash: 20210812 becomes 2021/0812, then
        // 2021/08/12.
        title.insert(4, QLatin1Char('/'));
        title.insert(7, QLatin1Char('/'));
    }
    return title;
}

bool MaterialSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return false;
    if (m_listModel) {
        // From here on sourceRow is a row of the list model, no longer one of the members model.
        // The range check keeps a row without a valid counterpart there from reaching the per-row
        // getters.
        sourceRow = listRowOf(sourceRow);
        if (sourceParent.isValid() || sourceRow < 0 || sourceRow >= m_listModel->rowCount())
            return false;
        // Every real key is positive, so an unknown mode accepts nothing, as
        // its comparison never reaches 0.
        const int key = m_listModel->groupKeyAt(sourceRow, m_groupMode);
        if (key == 0 || key != m_groupKey)
            return false;
        if (m_colorTag != 0 && m_colorTag != m_listModel->colorTagAt(sourceRow))
            return false;
        // A filter value of 0 means no filter, here as for the colour tag; any other value must
        // match exactly.
        return m_annotationFlag == 0 || m_annotationFlag == m_listModel->annotationAt(sourceRow);
    }
    // Without a bound list model the same three tests run on the source's roles, at the cost of a
    // date conversion for each row.
    const QModelIndex index = source->index(sourceRow, 0, sourceParent);
    if (!index.isValid())
        return false;
    if (compareGroupKey(index.data(MaterialInfoListModel::ShootTimeRole).toDateTime()) != 0)
        return false;
    const int colorTag = index.data(MaterialInfoListModel::ColorTagRole).toInt();
    if (m_colorTag != 0 && m_colorTag != colorTag)
        return false;
    const int annotation = index.data(MaterialInfoListModel::AnnotationRole).toInt();
    return m_annotationFlag == 0 || m_annotationFlag == annotation;
}

bool MaterialSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!sourceModel())
        return false;
    if (m_listModel) {
        // Whole seconds are compared as integers, which spares building two QDateTime values for
        // each comparison of a sort.
        const quint32 leftTime = m_listModel->shootSecondsAt(listRowOf(left.row()));
        const quint32 rightTime = m_listModel->shootSecondsAt(listRowOf(right.row()));
        if (leftTime != rightTime)
            return leftTime < rightTime;
    } else {
        const QDateTime leftTime = left.data(MaterialInfoListModel::ShootTimeRole).toDateTime();
        const QDateTime rightTime = right.data(MaterialInfoListModel::ShootTimeRole).toDateTime();
        if (leftTime != rightTime)
            return leftTime < rightTime;
    }
    // A descending sort asks with the operands swapped, so equal times stand
    // in ascending name order either way.
    const int order
        = QString::localeAwareCompare(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString());
    // With names a and b at the same time, a descending sort asks lessThan(b, a). The compare is
    // then positive and the answer true, so a still comes before b.
    return sortOrder() == Qt::DescendingOrder ? order > 0 : order < 0;
}

} // namespace Zentho
