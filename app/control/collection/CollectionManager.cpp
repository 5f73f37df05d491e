/*
 * Builds the user collections from database rows and the system collections from the material
 * manager's id lists, and files both by name in two separate maps. readStoredCollections fetches
 * the rows and init turns them into objects. The maps hold plain pointers, while a keeper under
 * the application object owns the collections. Deleting pictures takes them out of the user
 * collections, then out of the all collection, and only then into the trash or out of the library,
 * each step running only if the one before succeeded.
 */
#include "CollectionManager.h"

#include "AllCollection.h"
#include "CollectionLookup.h"
#include "CustomCollection.h"
#include "FileMgmtDatabase.h"
#include "MaterialManager.h"
#include "TakedCollection.h"
#include "TrashCollection.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>
#include <unordered_set>
#include <vector>

namespace Zentho
{
namespace
{

// Collections are never destroyed while the program runs: list models may
// hold them after the manager has gone. This child of the application object
// frees them when the application object itself goes.
class CollectionKeeper : public QObject
{
public:
    explicit CollectionKeeper(QObject* parent)
        : QObject(parent)
    {
        // makeCollection finds the keeper by this name; if the two strings differed, every call
        // would create another keeper.
        setObjectName(QStringLiteral("CollectionKeeper"));
    }
    ~CollectionKeeper() override
    {
        // Newest first: a collection made later may refer to an earlier one.
        while (!m_collections.empty())
            m_collections.pop_back();
    }
    // Takes ownership, so the collection must not also have a QObject parent that would delete it;
    // this is why init passes nullptr as the parent.
    void keep(Collection* collection) { m_collections.emplace_back(collection); }

private:
    std::vector<std::unique_ptr<Collection>> m_collections;
};

// Creates a collection and hands it to the keeper, which is made on first use. The returned
// pointer does not own the object, so erasing it from a map frees nothing.
template <typename Kind, typename... Args> Kind* makeCollection(Args&&... args)
{
    auto* collection = new Kind(std::forward<Args>(args)...);
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return collection;
    // The keeper class has no Q_OBJECT macro, so findChild cannot search for its type; it is
    // looked up as a plain QObject by name and then cast.
    auto* keeper = dynamic_cast<CollectionKeeper*>(
        application->findChild<QObject*>(QStringLiteral("CollectionKeeper"), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new CollectionKeeper(application);
    keeper->keep(collection);
    return collection;
}

// Uses find because operator[] would insert a null entry for an unknown name and is not available
// on a const map.
Collection* findIn(const std::map<std::string, Collection*>& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

CollectionManager::CollectionManager(QObject* parent)
    : QObject(parent)
{
    // Replaces whatever parent was passed in: CollectionLookup searches only the direct children
    // of the application object, by this name.
    setParent(QCoreApplication::instance());
    setObjectName(QStringLiteral("CollectionManager"));
}

CollectionManager::~CollectionManager() = default;

// May run ahead of init, in which case the rows wait in m_stored; otherwise init calls it itself.
// After a failed query m_storedRead stays false.
bool CollectionManager::readStoredCollections()
{
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    if (!database || !database->isOpen())
        return false;
    if (!database->queryAllCollections(m_stored)) {
        database->closeAfterFailedStart();
        return false;
    }
    m_storedRead = true;
    return true;
}

bool CollectionManager::init()
{
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    if (!database || !database->isOpen() || (!m_storedRead && !readStoredCollections()))
        return false;
    // The rows are taken out and the flag reset, so another init reads the database again instead
    // of working from spent rows.
    const QVector<CollectionRecord> records = std::move(m_stored);
    m_stored.clear();
    m_storedRead = false;
    for (const CollectionRecord& record : records) {
        const std::string name = record.name.toStdString();
        const std::vector<int32_t> members(record.materialIds.begin(), record.materialIds.end());
        // Whatever the row's type column says, a stored collection is a user collection.
        Collection* collection = makeCollection<CustomCollection>(
            record.id, name, record.modifyTime, static_cast<int32_t>(CollectionTypeCustom), members, nullptr);
        // emplace keeps the existing entry when a name occurs twice, so the first row with that
        // name is the one found later.
        m_customCollections.emplace(name, collection);
    }

    MaterialManager* materialManager = CollectionLookup::materialManager();
    // The user collections are already filed at this point and stay reachable even though init
    // reports failure.
    if (!materialManager) {
        qWarning("materialMgr is null!");
        return false;
    }
    const std::vector<int32_t> libraryIds(
        materialManager->getLibraryIds().begin(), materialManager->getLibraryIds().end());
    const std::vector<int32_t> trashIds(materialManager->getTrashIds().begin(), materialManager->getTrashIds().end());
    m_systemCollections[kAllCollectionName] = makeCollection<AllCollection>(kAllCollectionId,
        std::string(kAllCollectionName), int64_t(0), static_cast<int32_t>(CollectionTypeAll), libraryIds, nullptr);
    m_systemCollections[kTrashCollectionName] = makeCollection<TrashCollection>(kTrashCollectionId,
        std::string(kTrashCollectionName), int64_t(0), static_cast<int32_t>(CollectionTypeTrash), trashIds, nullptr);
    m_systemCollections[kWorkCollectionName] = makeCollection<TakedCollection>(kWorkCollectionId,
        std::string(kWorkCollectionName), int64_t(0), static_cast<int32_t>(CollectionTypeSystem), nullptr);
    return true;
}

// The database row comes first because the collection is built with the row's id. The caller's id
// is written only on success.
bool CollectionManager::addCustomCollection(int32_t& id, const std::string& name)
{
    if (m_customCollections.count(name))
        return false;
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    int32_t rowId = 0;
    if (!database || !database->addCollectionToDB(rowId, QByteArray(name.data(), static_cast<int>(name.size()))))
        return false;
    m_customCollections[name] = makeCollection<CustomCollection>(
        rowId, name, int64_t(0), static_cast<int32_t>(CollectionTypeCustom), std::vector<int32_t>(), nullptr);
    id = rowId;
    return true;
}

Collection* CollectionManager::systemCollection(const char* name) const
{
    return findIn(m_systemCollections, name);
}

Collection* CollectionManager::getAllCollection() const
{
    return systemCollection(kAllCollectionName);
}

Collection* CollectionManager::getTrashCollection() const
{
    return systemCollection(kTrashCollectionName);
}

Collection* CollectionManager::getWorkCollection() const
{
    return systemCollection(kWorkCollectionName);
}

// kind picks the map and is not compared with the collection's own type: the all and trash
// collections are built with types of their own, yet are found under CollectionTypeSystem. Any
// other kind gives null.
Collection* CollectionManager::getCollection(int32_t kind, const std::string& name) const
{
    if (kind == CollectionTypeCustom)
        return findIn(m_customCollections, name);
    if (kind == CollectionTypeSystem)
        return findIn(m_systemCollections, name);
    return nullptr;
}

bool CollectionManager::copyToCollection(const std::vector<int32_t>& ids, const std::string& name, int32_t kind)
{
    Collection* collection = getCollection(kind, name);
    return collection && collection->addMaterials(ids);
}

// The names come in the map's sorted order, not in order of creation.
std::vector<std::string> CollectionManager::getCustomCollectionNames() const
{
    std::vector<std::string> names;
    names.reserve(m_customCollections.size());
    for (const auto& entry : m_customCollections)
        names.push_back(entry.first);
    return names;
}

bool CollectionManager::deleteCustomCollection(const std::string& name)
{
    const auto found = m_customCollections.find(name);
    if (found == m_customCollections.end())
        return false;
    // Only the map entry goes; the keeper still holds the object, so list models showing it stay
    // valid. The entry is dropped before the database is asked, so false can also mean that just
    // the row deletion failed.
    m_customCollections.erase(found);
    FileMgmtDatabase* database = CollectionLookup::fileMgmtDatabase();
    return database && database->deleteCollectionFromDB(QByteArray(name.data(), static_cast<int>(name.size())));
}

bool CollectionManager::modifyCollectionName(const std::string& newName, const std::string& oldName)
{
    const auto found = m_customCollections.find(oldName);
    if (found == m_customCollections.end())
        return false;
    Collection* collection = found->second;
    // Filing it under a taken name would drop the other collection's entry, or this one's.
    const auto taken = m_customCollections.find(newName);
    // Renaming to the current name passes this check, since the entry found is then the collection
    // itself.
    if (taken != m_customCollections.end() && taken->second != collection)
        return false;
    if (!collection->rename(newName))
        return false;
    // Erasing must come before filing: if both names are equal, the reverse order would remove the
    // entry just written.
    m_customCollections.erase(found);
    m_customCollections[newName] = collection;
    return true;
}

// Each collection is asked to remove only the ids it lists: with ids {3, 5, 9} and members {5, 9,
// 12}, leaving becomes {5, 9}. A collection that lists none of them is not called at all. The
// first refusal ends the loop, with the earlier collections already changed.
bool CollectionManager::removeFromCustomCollections(const std::vector<int32_t>& ids)
{
    for (const auto& entry : m_customCollections) {
        Collection* collection = entry.second;
        const std::vector<int32_t>& listed = collection->getMaterials();
        const std::unordered_set<int32_t> members(listed.begin(), listed.end());
        std::vector<int32_t> leaving;
        for (int32_t id : ids) {
            if (members.count(id))
                leaving.push_back(id);
        }
        if (!leaving.empty() && !collection->removeMaterials(leaving))
            return false;
    }
    return true;
}

bool CollectionManager::removeFromAllCollection(const std::vector<int32_t>& ids)
{
    Collection* all = getAllCollection();
    if (!all) {
        qWarning("allCollection is nullptr!");
        return false;
    }
    return all->removeMaterials(ids);
}

bool CollectionManager::deleteMaterialsToTrash(const std::vector<int32_t>& ids)
{
    // The short-circuit fixes the order: the all collection is touched only after every user
    // collection has let the ids go. An empty list counts as failure.
    if (ids.empty() || !removeFromCustomCollections(ids) || !removeFromAllCollection(ids))
        return false;
    Collection* trash = getTrashCollection();
    if (!trash) {
        qWarning("trashCollection is nullptr!");
        return false;
    }
    return trash->addMaterials(ids);
}

bool CollectionManager::deleteMaterialsCompletely(const std::vector<int32_t>& ids)
{
    if (ids.empty() || !removeFromCustomCollections(ids) || !removeFromAllCollection(ids))
        return false;
    MaterialManager* materialManager = CollectionLookup::materialManager();
    const QVector<int32_t> dropped(ids.begin(), ids.end());
    // The flag is set in memory first and then in the database; the materials are dropped from the
    // manager only when both calls succeed.
    if (!materialManager || !materialManager->modBatchMaterialFlag(dropped, TOBEDELETED)
        || !materialManager->modBatchMaterialFlagToDB(dropped, TOBEDELETED))
        return false;
    return materialManager->removeBatchMaterial(dropped);
}

} // namespace Zentho
