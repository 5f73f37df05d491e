/*
 * Wires a two-sided collection from two delegates: one starts from the initial ids, the other
 * works on a pair of material flags.
 */
#include "AllCollection.h"

#include "MaterialInfo.h"

namespace Zentho
{

AllPowerLossDelegate::AllPowerLossDelegate(AllCollection* owner, const std::vector<int32_t>& initialIds)
    : PowerLossDelegate(owner, initialIds)
{
}

AllPermenantDelegate::AllPermenantDelegate(AllCollection* owner)
    : MaterialFlagDelegate(owner, MaterialInLibrary, MaterialInTrash)
{
}

AllCollection::AllCollection(int32_t id, const std::string& name, int64_t time, int32_t type,
    const std::vector<int32_t>& initialIds, QObject* parent)
    : TwoSidedCollection(id, name, time, type, AddOrder::StoredFirst, parent)
{
    auto powerLoss = std::make_shared<AllPowerLossDelegate>(this, initialIds);
    setDelegates(std::move(powerLoss), std::make_shared<AllPermenantDelegate>(this));
}

AllCollection::~AllCollection() = default;

// Refuses every new name, so the collection keeps the one CollectionManager files it under.
bool AllCollection::rename(const std::string&)
{
    return false;
}

} // namespace Zentho
