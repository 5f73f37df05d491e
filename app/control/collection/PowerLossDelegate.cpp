#include "PowerLossDelegate.h"

#include "Collection.h"
#include "CollectionLookup.h"
#include "DelayedProcesser.h"
#include "MaterialManager.h"
#include "OrderedIds.h"

#include <QDebug>
#include <QMetaMethod>

#include <algorithm>
#include <unordered_set>

namespace Zentho
{
namespace
{

bool hasPicture(int32_t id)
{
    MaterialManager* manager = CollectionLookup::materialManager();
    return manager && manager->getMaterial(id);
}

// Finds id in a list in collection order: its position when present, else the
// position that keeps the order (-1 when the id has no picture). The binary
// search cannot answer when the list holds an id whose picture is gone; a
// linear scan then stands in for it.
bool locate(const std::vector<int32_t>& list, int32_t id, int* pos)
{
    int found = -1;
    if (OrderedIds::findMaterialPos(list, id, 0, &found)) {
        *pos = found;
        return true;
    }
    if (found >= 0) {
        *pos = found;
        return false;
    }
    const auto listed = std::find(list.begin(), list.end(), id);
    if (listed != list.end()) {
        *pos = static_cast<int>(listed - list.begin());
        return true;
    }
    *pos = -1;
    if (!hasPicture(id))
        return false;
    *pos = static_cast<int>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (MaterialManager::precedes(id, list[i])) {
            *pos = static_cast<int>(i);
            break;
        }
    }
    return false;
}

} // namespace

PowerLossDelegate::PowerLossDelegate(Collection* owner, const std::vector<int32_t>& initialIds)
    : CollectionSide(owner)
    , m_ids(initialIds)
{
    OrderedIds::sortIds(m_ids);
}

PowerLossDelegate::~PowerLossDelegate() = default;

const std::vector<int32_t>& PowerLossDelegate::getMaterials() const
{
    return m_ids;
}

int32_t PowerLossDelegate::getMaterialCount() const
{
    return static_cast<int32_t>(m_ids.size());
}

bool PowerLossDelegate::isEmpty() const
{
    return m_ids.empty();
}

bool PowerLossDelegate::addMaterials(const std::vector<int32_t>& ids)
{
    if (ids.empty())
        return false;
    for (int32_t id : ids) {
        int pos = -1;
        if (locate(m_ids, id, &pos))
            return false;
        if (pos < 0) {
            // Nothing can place an id without a picture; its flush would drop it anyway.
            qWarning() << "material nullptr! :" << id;
            continue;
        }
        std::vector<int32_t>& batch = m_pending[pos - m_keyShift];
        int batchPos = -1;
        if (locate(batch, id, &batchPos)) {
            qWarning() << "addMaterials idList duplicate! " << ids;
            continue;
        }
        batch.insert(batch.begin() + batchPos, id);
    }
    postFlushes();
    return true;
}

void PowerLossDelegate::postFlushes()
{
    for (const auto& [key, batch] : m_pending) {
        Q_UNUSED(key)
        // The delegate lives as long as its collection, which outlives the event loop.
        if (!batch.empty())
            execOnMain([this]() { flush(); });
    }
}

void PowerLossDelegate::flush()
{
    if (m_pending.empty())
        return;
    MaterialManager* manager = CollectionLookup::materialManager();
    if (!manager) {
        qWarning() << "material manager nullptr! :";
        return;
    }
    // Batches whose pictures have all gone are dropped without a signal; the
    // first batch that inserts anything ends this flush.
    while (!m_pending.empty()) {
        const std::vector<int32_t> batch = std::move(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
        std::vector<int32_t> present;
        present.reserve(batch.size());
        for (int32_t id : batch) {
            if (manager->getMaterial(id))
                present.push_back(id);
            else
                qWarning() << "material nullptr! :" << id;
        }
        const int inserted = insertRuns(present);
        if (inserted > 0) {
            // Every remaining batch lay above this one.
            m_keyShift += inserted;
            return;
        }
    }
}

int PowerLossDelegate::insertRuns(const std::vector<int32_t>& ids)
{
    struct Placed {
        int pos;
        int32_t id;
    };
    // Positions are taken afresh: removals since the batch was filled have
    // moved its gap, and an id may already have come in with another batch.
    std::vector<Placed> placed;
    placed.reserve(ids.size());
    std::unordered_set<int32_t> seen;
    for (int32_t id : ids) {
        if (!seen.insert(id).second)
            continue;
        int pos = -1;
        if (locate(m_ids, id, &pos) || pos < 0)
            continue;
        placed.push_back({ pos, id });
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.pos < b.pos || (a.pos == b.pos && MaterialManager::precedes(a.id, b.id));
    });

    MaterialManager* manager = CollectionLookup::materialManager();
    // Connected by name, so the kind's own slot body runs.
    static const QMetaMethod refreshed
        = Material::staticMetaObject.method(Material::staticMetaObject.indexOfSignal("signalRemanentInfoRefreshed()"));
    const QMetaMethod refresh
        = owner()->metaObject()->method(owner()->metaObject()->indexOfSlot("onRemanentInfoRefreshed()"));
    int offset = 0;
    for (size_t first = 0; first < placed.size();) {
        size_t last = first;
        while (last + 1 < placed.size() && placed[last + 1].pos == placed[first].pos)
            ++last;
        const int start = placed[first].pos + offset;
        const int count = static_cast<int>(last - first + 1);
        emit owner()->signalMaterialAboutToBeInserted(start, start + count - 1);
        std::vector<int32_t> run;
        run.reserve(count);
        for (size_t i = first; i <= last; ++i)
            run.push_back(placed[i].id);
        m_ids.insert(m_ids.begin() + start, run.begin(), run.end());
        for (int32_t id : run) {
            QObject::connect(manager->getMaterial(id), refreshed, owner(), refresh, Qt::UniqueConnection);
        }
        emit owner()->signalEndMaterialInserted(start, start + count - 1);
        offset += count;
        first = last + 1;
    }
    return offset;
}

bool PowerLossDelegate::removeMaterials(const std::vector<int32_t>& ids)
{
    if (m_ids.empty() && m_pending.empty())
        return false;
    for (int32_t id : ids) {
        int pos = -1;
        if (locate(m_ids, id, &pos)) {
            emit owner()->signalMaterialAboutToBeRemoved(id);
            m_ids.erase(m_ids.begin() + pos);
            emit owner()->signalEndMaterialRemoved();
            closeGap(pos);
        } else if (isPending(id)) {
            qWarning() << " delete id failed: " << id;
        }
    }
    return true;
}

void PowerLossDelegate::closeGap(int pos)
{
    // The gaps before and after the removed id are one now: later keys move
    // down by one and a batch of the upper gap joins the batch of the lower.
    Batches moved;
    for (auto& [key, batch] : m_pending) {
        const int gap = key + m_keyShift;
        std::vector<int32_t>& target = moved[(gap > pos ? gap - 1 : gap) - m_keyShift];
        target.insert(target.end(), batch.begin(), batch.end());
    }
    m_pending = std::move(moved);
}

bool PowerLossDelegate::isPending(int32_t id) const
{
    for (const auto& [key, batch] : m_pending) {
        Q_UNUSED(key)
        if (std::find(batch.begin(), batch.end(), id) != batch.end())
            return true;
    }
    return false;
}

bool PowerLossDelegate::clearMaterials()
{
    m_ids.clear();
    m_pending.clear();
    m_keyShift = 0;
    emit owner()->signalMaterialOrderChanged();
    return true;
}

void PowerLossDelegate::sortMaterials()
{
    OrderedIds::sortIds(m_ids);
    if (!m_pending.empty())
        refilePending();
}

void PowerLossDelegate::refilePending()
{
    // A changed shoot time moves ids between gaps, listed and pending alike.
    std::vector<int32_t> waiting;
    for (const auto& [key, batch] : m_pending) {
        Q_UNUSED(key)
        waiting.insert(waiting.end(), batch.begin(), batch.end());
    }
    m_pending.clear();
    m_keyShift = 0;
    for (int32_t id : waiting) {
        int pos = -1;
        if (locate(m_ids, id, &pos) || pos < 0)
            continue;
        std::vector<int32_t>& batch = m_pending[pos];
        int batchPos = -1;
        if (!locate(batch, id, &batchPos))
            batch.insert(batch.begin() + batchPos, id);
    }
    postFlushes();
}

} // namespace Zentho
