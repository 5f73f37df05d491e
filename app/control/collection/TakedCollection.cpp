/*
 * Answers for the opened pictures by asking a manager object found by name below the application
 * object. Nothing is cached, so a call sees the manager's current state. While no manager is found
 * the collection shows itself as full and not empty, and refuses additions, so callers see no room
 * to open anything. Removal answers true without closing a picture, and renaming is refused.
 */
#include "TakedCollection.h"

#include "Common.h"
#include "IMaterialTakedManager.h"

#include <QCoreApplication>

#include <set>

namespace Zentho
{

TakedCollection::TakedCollection(int32_t id, const std::string& name, int64_t time, int32_t type, QObject* parent)
    : Collection(id, name, time, type, parent)
{
}

TakedCollection::~TakedCollection() = default;

IMaterialTakedManager* TakedCollection::materialTakedManager()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    // The cast gives null when the named object does not implement the interface, and callers
    // treat that like a missing manager.
    return dynamic_cast<IMaterialTakedManager*>(
        application->findChild<QObject*>(materialTakedManagerName()));
}

const std::vector<int32_t>& TakedCollection::getMaterials() const
{
    // Static, because the returned reference has to stay valid after the call.
    static const std::vector<int32_t> none;
    return none;
}

int32_t TakedCollection::getMaterialCount() const
{
    IMaterialTakedManager* manager = materialTakedManager();
    // The limit stands in for the count without a manager, which agrees with isFull().
    return manager ? manager->getMaterialTakedCount() : kMaxOpened;
}

bool TakedCollection::isEmpty() const
{
    IMaterialTakedManager* manager = materialTakedManager();
    return manager && manager->getMaterialTakedCount() == 0;
}

bool TakedCollection::isFull() const
{
    // At or above the limit: a list opened when there was room may overshoot it.
    IMaterialTakedManager* manager = materialTakedManager();
    return !manager || manager->getMaterialTakedCount() >= kMaxOpened;
}

bool TakedCollection::addMaterials(const std::vector<int32_t>& ids)
{
    IMaterialTakedManager* manager = materialTakedManager();
    // Pictures already open take no room: adding only those changes nothing.
    if (!manager || (manager->getMaterialTakedCount() >= kMaxOpened && countNotOpen(ids) > 0))
        return false;
    // With 15 open, a list of three new ids is handed over whole; with 16 open, only a list of
    // pictures that are all open already gets this far.
    return manager->addMaterialTaked(ids);
}

bool TakedCollection::removeMaterials(const std::vector<int32_t>&)
{
    return true;
}

bool TakedCollection::clearMaterials()
{
    IMaterialTakedManager* manager = materialTakedManager();
    return manager && manager->clearAllMaterialTaked();
}

bool TakedCollection::rename(const std::string&)
{
    return false;
}

std::vector<int32_t> TakedCollection::queryMaterials(int32_t)
{
    return {};
}

bool TakedCollection::hasModifiedMaterial()
{
    IMaterialTakedManager* manager = materialTakedManager();
    return manager && manager->isAnyMaterialTakedModified();
}

bool TakedCollection::addMaterial(int32_t id)
{
    IMaterialTakedManager* manager = materialTakedManager();
    if (!manager || (manager->getMaterialTakedCount() >= kMaxOpened && !manager->isMaterialOpen(id)))
        return false;
    return manager->addMaterialTaked(id);
}

int32_t TakedCollection::countNotOpen(const std::vector<int32_t>& ids) const
{
    IMaterialTakedManager* manager = materialTakedManager();
    // If picture 4 is open, the ids 4, 7, 7 and 9 leave 7 and 9 in the set, and the answer is 2.
    std::set<int32_t> notOpen;
    for (int32_t id : ids) {
        // Without a manager, every id counts as not open.
        if (!manager || !manager->isMaterialOpen(id))
            notOpen.insert(id);
    }
    return static_cast<int32_t>(notOpen.size());
}

void TakedCollection::onRemanentInfoRefreshed()
{
    // There is no list here to sort again, so the signal alone is sent.
    emit signalMaterialOrderChanged();
}

} // namespace Zentho
