/*
 * Sets up the trash with the material flag as its stored membership, so that leaving the trash
 * means taking the library flag again. Clearing is therefore a restore, not a deletion, and it
 * also has to bring the All collection's in-memory list up to date.
 */
#include "TrashCollection.h"

#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "MaterialInfo.h"
#include "MaterialManager.h"

#include <unordered_set>

namespace Zentho
{

TrashPowerLossDelegate::TrashPowerLossDelegate(TrashCollection* owner, const std::vector<int32_t>& initialIds)
    : PowerLossDelegate(owner, initialIds)
{
}

TrashPermenantDelegate::TrashPermenantDelegate(TrashCollection* owner)
    : MaterialFlagDelegate(owner, MaterialInTrash, MaterialInLibrary)
{
}

TrashCollection::TrashCollection(int32_t id, const std::string& name, int64_t time, int32_t type,
    const std::vector<int32_t>& initialIds, QObject* parent)
    : TwoSidedCollection(id, name, time, type, AddOrder::StoredFirst, parent)
{
    auto powerLoss = std::make_shared<TrashPowerLossDelegate>(this, initialIds);
    setDelegates(std::move(powerLoss), std::make_shared<TrashPermenantDelegate>(this));
}

TrashCollection::~TrashCollection() = default;

bool TrashCollection::clearMaterials()
{
    // Copied before the clear, since afterwards the restored pictures can no longer be told from
    // the rest of the library by their flag.
    std::vector<int32_t> restored;
    if (MaterialManager* manager = CollectionLookup::materialManager())
        restored.assign(manager->getTrashIds().begin(), manager->getTrashIds().end());
    if (!TwoSidedCollection::clearMaterials())
        return false;

    CollectionManager* collections = CollectionLookup::collectionManager();
    Collection* all = collections ? collections->getAllCollection() : nullptr;
    if (!all || restored.empty())
        return true;
    // The in-memory addition stops at an id it already lists; hand it only new ones.
    const std::vector<int32_t>& listed = all->getMaterials();
    // If All lists 3 and 5 and the trash held 5 and 8, only 8 is passed on; handing over 5 first
    // would end the addition before 8 was filed.
    const std::unordered_set<int32_t> known(listed.begin(), listed.end());
    std::vector<int32_t> fresh;
    for (int32_t id : restored) {
        if (!known.count(id))
            fresh.push_back(id);
    }
    // Only the in-memory side is addressed, as the stored membership is the flag the clear deals
    // with. The ids enter the list in a later posted flush, not during this call.
    if (!fresh.empty())
        all->getPowerLossDelegate()->addMaterials(fresh);
    return true;
}

bool TrashCollection::rename(const std::string&)
{
    return false;
}

} // namespace Zentho
