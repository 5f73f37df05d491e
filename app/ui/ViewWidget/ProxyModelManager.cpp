/*
 * Maintains one proxy per date group over the library's list model and keeps the set in step as
 * pictures come, go or change their time. rebuildGroups takes the keys from the model, deals the
 * rows out in one pass and binds a proxy to each key. Later changes arrive by the model's signals
 * and go through addGroupFor and dropGroupIfEmpty, which add or drop single groups. All of this
 * rests on one layout of m_proxies: live groups first, in the order of m_sortOrder, then spares
 * without a source. signalMaterialChanged is emitted when such a signal has changed the set of
 * groups.
 */
#include "ProxyModelManager.h"

#include "Collection.h"
#include "MaterialInfoListModel.h"
#include "MaterialManager.h"
#include "MaterialSortFilterProxyModel.h"

#include <QHash>

#include <algorithm>

namespace Zentho
{

ProxyModelManager::ProxyModelManager(MaterialInfoListModel* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
    // Without a model nothing is connected, and rebuildGroups answers false.
    if (!model)
        return;
    connect(
        model, &MaterialInfoListModel::signalMaterialAboutToRemove, this, &ProxyModelManager::onMaterialAboutToDeleted);
    connect(model, &MaterialInfoListModel::signalMaterialAdded, this, &ProxyModelManager::onInsertMaterials);
    connect(model, &MaterialInfoListModel::signalMaterialTimeChanged, this, &ProxyModelManager::onMaterialsDateChanged);
}

ProxyModelManager::~ProxyModelManager() = default;

bool ProxyModelManager::rebuildGroups(int groupMode, int colorTag, int sortOrder, int annotationFlag)
{
    if (!m_model)
        return false;
    QVector<int> keys;
    switch (groupMode) {
    case MaterialInfoListModel::ByYear:
        keys = m_model->getYearKeys();
        break;
    case MaterialInfoListModel::ByMonth:
        keys = m_model->getMonthKeys();
        break;
    case MaterialInfoListModel::ByDay:
        keys = m_model->getDayKeys();
        break;
    // An unknown mode leaves before any proxy or stored setting is touched, so the present groups
    // stay usable.
    default:
        return false;
    }
    if (sortOrder == Qt::AscendingOrder)
        std::stable_sort(keys.begin(), keys.end());
    else
        std::stable_sort(keys.begin(), keys.end(), std::greater<int>());
    // The pool only grows here. Going from 12 months to 2 years leaves 10 spares at the end, ready
    // for a later rebuild or a new group. Proxies made here are children of the list model.
    while (m_proxies.size() < keys.size())
        m_proxies.append(new MaterialSortFilterProxyModel(m_model));
    // The keys must have their final order by now, because members[i] belongs to keys[i] and to
    // m_proxies[i].
    const QVector<QVector<int>> members = partitionRows(keys, groupMode);
    // Set ahead of the loop because keepOrder reads it for each proxy.
    m_sortOrder = sortOrder;
    for (int i = 0; i < keys.size(); ++i) {
        MaterialSortFilterProxyModel* proxy = m_proxies[i];
        proxy->bindGroup(m_model, keys[i], groupMode, colorTag, annotationFlag, &members[i]);
        proxy->setDynamicSortFilter(false);
        mapRowsNow(proxy);
        keepOrder(proxy);
    }
    // Unbinding the tail keeps the live groups an unbroken run at the front, which liveCount
    // depends on.
    for (int i = keys.size(); i < m_proxies.size(); ++i)
        m_proxies[i]->unbindGroup();
    m_groupMode = groupMode;
    m_colorTag = colorTag;
    m_annotationFlag = annotationFlag;
    m_sortOrder = sortOrder;
    return true;
}

bool ProxyModelManager::setGroupMode(int groupMode)
{
    return rebuildGroups(groupMode, m_colorTag, m_sortOrder, m_annotationFlag);
}

// Only the rows inside the groups are filtered anew. The set of groups stays, even where a group
// is left with no rows. The stored value is also what setGroupMode and new groups use later.
bool ProxyModelManager::setColorTagFilter(int colorTag)
{
    m_colorTag = colorTag;
    for (MaterialSortFilterProxyModel* proxy : qAsConst(m_proxies))
        proxy->setColorTagFilter(colorTag);
    return true;
}

bool ProxyModelManager::setAnnotationFilter(int annotationFlag)
{
    m_annotationFlag = annotationFlag;
    for (MaterialSortFilterProxyModel* proxy : qAsConst(m_proxies))
        proxy->setAnnotationFilter(annotationFlag);
    return true;
}

// Orders the cards within each group; the order of the groups themselves is the work of
// sortGroups.
bool ProxyModelManager::setSortOrder(int order)
{
    m_sortOrder = order;
    for (MaterialSortFilterProxyModel* proxy : qAsConst(m_proxies))
        proxy->sort(0, static_cast<Qt::SortOrder>(order));
    return true;
}

// addGroupFor and dropGroupIfEmpty stop their walks early according to m_sortOrder, which this
// method does not set, so the order given here must agree with it.
void ProxyModelManager::sortGroups(int order)
{
    // Spares keep the titles of groups they no longer show. They stay after
    // the live groups: sorted among them, a walk for a new picture would meet
    // and reuse one before it reached the picture's existing group.
    const auto spares = std::stable_partition(m_proxies.begin(), m_proxies.end(),
        [](const MaterialSortFilterProxyModel* proxy) { return proxy->sourceModel() != nullptr; });
    std::stable_sort(m_proxies.begin(), spares,
        [order](const MaterialSortFilterProxyModel* a, const MaterialSortFilterProxyModel* b) {
            // Titles of one mode have the same width and padded months and days, so comparing text
            // equals comparing dates: 2021/08 stands before 2021/10.
            return order == Qt::AscendingOrder ? a->getTitle() < b->getTitle() : b->getTitle() < a->getTitle();
        });
}

// Counts up to the first proxy without a source, so a live group placed behind a spare would be
// missed.
int ProxyModelManager::liveCount() const
{
    int live = 0;
    while (live < m_proxies.size() && m_proxies[live]->sourceModel())
        ++live;
    return live;
}

QVector<QVector<int>> ProxyModelManager::partitionRows(const QVector<int>& keys, int groupMode) const
{
    // One pass over the library for all groups: each group then maps only
    // its own rows, so a rebuild costs the number of pictures, not groups
    // times pictures.
    QVector<QVector<int>> members(keys.size());
    QHash<int, int> groupOfKey;
    groupOfKey.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i)
        groupOfKey.insert(keys[i], i);
    const int rows = m_model->rowCount();
    // Key 0 is skipped in the loop, so the first real key always differs from this and gets looked
    // up. With keys 2021, 2020 and rows dated 2021, 2021, 2020 the result is {0, 1} and {2} after
    // two lookups.
    int lastKey = 0;
    int lastGroup = -1;
    for (int row = 0; row < rows; ++row) {
        const int key = m_model->groupKeyAt(row, groupMode);
        if (key == 0)
            continue;
        // Rows come in runs of one date.
        if (key != lastKey) {
            lastKey = key;
            lastGroup = groupOfKey.value(key, -1);
        }
        // A key that has no group gave -1, and its rows are left out.
        if (lastGroup >= 0)
            members[lastGroup].append(row);
    }
    return members;
}

// Takes key, mode and filters from the proxy itself, so they must be set before. No row list is
// passed, which leaves the members model to look for the rows.
void ProxyModelManager::bindToModel(MaterialSortFilterProxyModel* proxy)
{
    proxy->bindGroup(
        m_model, proxy->groupKey(), proxy->groupMode(), proxy->colorTagFilter(), proxy->annotationFilter());
    // With dynamic sorting off, a repeated sort call with the same column and order really sorts
    // again, which keepOrder needs for newly arrived rows.
    proxy->setDynamicSortFilter(false);
    mapRowsNow(proxy);
    keepOrder(proxy);
}

void ProxyModelManager::keepOrder(MaterialSortFilterProxyModel* proxy) const
{
    // The members come in the library's own order, newest first, and the
    // sort stays static so that a new thumbnail or tag never moves a card.
    // So a group in any other order, or one sorted before, sorts itself
    // whenever it is bound or gets a picture.
    if (m_sortOrder == Qt::AscendingOrder || proxy->sortColumn() >= 0)
        proxy->sort(0, static_cast<Qt::SortOrder>(m_sortOrder));
}

void ProxyModelManager::mapRowsNow(MaterialSortFilterProxyModel* proxy)
{
    // A proxy maps its rows when first asked. One first asked while a row is
    // being removed would still count that row, and its empty group would stay.
    proxy->rowCount();
}

// Either way the proxy is not in m_proxies afterwards, and the caller has to insert it. Taking the
// first spare leaves the positions of the live groups unchanged.
MaterialSortFilterProxyModel* ProxyModelManager::takeSpareOrNew()
{
    const int live = liveCount();
    if (live < m_proxies.size())
        return m_proxies.takeAt(live);
    return new MaterialSortFilterProxyModel(this);
}

// Answers 1 when a group was created and 0 when the time already has one. The walk looks for the
// first group that belongs behind the new one.
int ProxyModelManager::addGroupFor(qint64 shootTime)
{
    const QDateTime time = MaterialInfoListModel::shootDateTime(shootTime);
    const int sign = m_sortOrder == Qt::AscendingOrder ? 1 : -1;
    const int live = liveCount();
    // If no group belongs behind it, the new one goes after the last live group and before the
    // spares.
    int at = live;
    for (int i = 0; i < live; ++i) {
        const int difference = m_proxies[i]->compareGroupKey(time);
        if (difference == 0)
            return 0;
        // Descending groups 2021 and 2019 with a picture from 2020: 2021 gives 1 x -1 = -1 and is
        // passed, 2019 gives -1 x -1 = 1, so the new group goes in at position 1.
        if (difference * sign > 0) {
            at = i;
            break;
        }
    }
    MaterialSortFilterProxyModel* proxy = takeSpareOrNew();
    // Must come before bindToModel, which reads the key and filters back from the proxy.
    proxy->setDateGroup(time, m_groupMode, m_colorTag, m_annotationFlag);
    bindToModel(proxy);
    m_proxies.insert(at, proxy);
    return 1;
}

int ProxyModelManager::dropGroupIfEmpty(qint64 shootTime)
{
    const QDateTime time = MaterialInfoListModel::shootDateTime(shootTime);
    const int live = liveCount();
    for (int i = 0; i < live; ++i) {
        MaterialSortFilterProxyModel* proxy = m_proxies[i];
        const int difference = proxy->compareGroupKey(time);
        if (difference != 0) {
            // Groups that sort ahead of the time are passed over. The first one beyond it proves
            // that the time has no group, as the live groups are in order.
            const bool before = m_sortOrder == Qt::AscendingOrder ? difference < 0 : difference > 0;
            if (before)
                continue;
            return 0;
        }
        if (proxy->rowCount() > 0)
            return 0;
        m_proxies.removeAt(i);
        // Deletion waits for the event loop, because this runs inside a signal of the list model
        // and the proxy may still be needed until that returns.
        proxy->deleteLater();
        return 1;
    }
    return 0;
}

void ProxyModelManager::onInsertMaterials(int startID, int endID)
{
    MaterialManager* manager = MaterialManager::find();
    Collection* collection = m_model ? m_model->getCollection() : nullptr;
    if (!manager || !collection)
        return;
    const std::vector<int32_t>& ids = collection->getMaterials();
    int changed = 0;
    QVector<qint64> times;
    // Both ends are positions in the collection, not picture ids, and endID is included. The range
    // is cut to the collection's size, and ids without a material are skipped.
    for (int pos = std::max(startID, 0); pos <= endID && pos < static_cast<int>(ids.size()); ++pos) {
        if (const Material* material = manager->getMaterial(ids[static_cast<size_t>(pos)])) {
            // The results are gathered so that a whole batch emits at most one signal, however
            // many groups it creates.
            changed |= addGroupFor(material->getShootTime());
            times.append(material->getShootTime());
        }
    }
    // The new rows stand where the members model put them; their groups
    // sort them into place.
    const int live = liveCount();
    for (int i = 0; i < live; ++i) {
        MaterialSortFilterProxyModel* proxy = m_proxies[i];
        // Only groups that received a picture are ordered again; the others keep their rows as
        // they are.
        const bool received = std::any_of(times.begin(), times.end(), [proxy](qint64 time) {
            return proxy->compareGroupKey(MaterialInfoListModel::shootDateTime(time)) == 0;
        });
        if (received)
            keepOrder(proxy);
    }
    if (changed)
        emit signalMaterialChanged();
}

void ProxyModelManager::onMaterialAboutToDeleted(int materilID)
{
    MaterialManager* manager = MaterialManager::find();
    // The shoot time is needed to find the group, so nothing is done when the material can no
    // longer be looked up.
    const Material* material = manager ? manager->getMaterial(materilID) : nullptr;
    if (material && dropGroupIfEmpty(material->getShootTime()))
        emit signalMaterialChanged();
}

void ProxyModelManager::onMaterialsDateChanged(int, qint64 preTime, qint64 aftTime)
{
    // Both steps run before the test, since calling them inside the condition would skip the
    // second once the first answered 1. A change within one group that still has rows gives 0
    // twice and emits nothing.
    const int dropped = dropGroupIfEmpty(preTime);
    const int added = addGroupFor(aftTime);
    if (dropped || added)
        emit signalMaterialChanged();
}

} // namespace Zentho
