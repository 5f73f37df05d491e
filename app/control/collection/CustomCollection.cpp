/*
 * Joins an in-memory side to a side that writes membership rows, and keeps the name in step
 * between the collection and its row. Membership rows are addressed by the collection's id, but a
 * rename finds its row by the old name, which makes the order of steps in a rename matter. Stored
 * operations look the database up on each call and answer false when there is none.
 */
#include "CustomCollection.h"

#include "CollectionLookup.h"
#include "FileMgmtDatabase.h"

namespace Zentho
{
namespace
{

QVector<int32_t> toQVector(const std::vector<int32_t>& ids)
{
    return QVector<int32_t>(ids.begin(), ids.end());
}

QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<int>(text.size()));
}

} // namespace

CustomPowerLossDelegate::CustomPowerLossDelegate(CustomCollection* owner, const std::vector<int32_t>& initialIds)
    : PowerLossDelegate(owner, initialIds)
{
}

bool CustomPowerLossDelegate::rename(const std::string& name)
{
    // The qualified call bypasses the virtual CustomCollection::rename, which itself calls this
    // method and would recurse without end.
    return owner()->Collection::rename(name);
}

CustomPermenantDelegate::CustomPermenantDelegate(CustomCollection* owner)
    : StoredDelegate(owner)
{
}

bool CustomPermenantDelegate::addMaterials(const std::vector<int32_t>& ids)
{
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    return database && database->addCollectionMaterialsToDB(owner()->getId(), toQVector(ids));
}

bool CustomPermenantDelegate::removeMaterials(const std::vector<int32_t>& ids)
{
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    return database && database->removeCollectionMaterialsFromDB(owner()->getId(), toQVector(ids));
}

bool CustomPermenantDelegate::clearMaterials()
{
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    return database && database->clearCollectionMaterialsInDB(owner()->getId());
}

bool CustomPermenantDelegate::rename(const std::string& name)
{
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    // getName() selects the row, so the owner must still carry the old name when this runs.
    return database && database->renameCollectionInDB(toBytes(name), toBytes(owner()->getName()));
}

CustomCollection::CustomCollection(int32_t id, const std::string& name, int64_t time, int32_t type,
    const std::vector<int32_t>& initialIds, QObject* parent)
    : TwoSidedCollection(id, name, time, type, AddOrder::InMemoryFirst, parent)
{
    // Both sides receive this while the collection is still under construction; their constructors
    // store the pointer and do not call back into it.
    auto powerLoss = std::make_shared<CustomPowerLossDelegate>(this, initialIds);
    setDelegates(std::move(powerLoss), std::make_shared<CustomPermenantDelegate>(this));
}

CustomCollection::~CustomCollection() = default;

bool CustomCollection::rename(const std::string& name)
{
    // Taken before the in-memory rename, because the row is still filed under this name and a
    // failed write has to restore it.
    const std::string oldName = getName();
    if (!getPowerLossDelegate()->rename(name))
        return false;
    // The stored side's rename is not used here: going from A to B, the owner is already called B,
    // so it would ask the database to rename B to B.
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    if (database && database->renameCollectionInDB(toBytes(name), toBytes(oldName)))
        return true;
    // A name the row does not hold would come back as the old one at the next start.
    Collection::rename(oldName);
    return false;
}

void CustomCollection::onRemanentInfoRefreshed()
{
    TwoSidedCollection::onRemanentInfoRefreshed();
}

} // namespace Zentho
